/*
 * An application-wide event filter that holds back tool-tips whenever the callback reports them
 * switched off.
 */
#include "app/ToolTipGate.h"

#include <QCoreApplication>
#include <QEvent>

namespace ov::app {

ToolTipGate::ToolTipGate(std::function<bool()> enabled, QObject *parent) : QObject(parent), m_enabled(std::move(enabled))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool ToolTipGate::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the event, so no tool-tip appears.
    if (event->type() == QEvent::ToolTip && !m_enabled())
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace ov::app
