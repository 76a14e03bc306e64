/*
 * Gives the application's tooltips a 400 ms delay, through a proxy over the current style, and a
 * light blue palette with black text.
 */
#include "app/workspace/HintStyle.h"

#include <QApplication>
#include <QToolTip>

namespace ov::app {

int THintStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const
{
    // Only the tooltip delay is overridden; every other hint comes from the wrapped style.
    if (hint == SH_ToolTip_WakeUpDelay)
        return kWakeUpMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ApplyHintSettings()
{
    // The proxy wraps a new instance of the current style, made from its name, and QApplication
    // takes ownership of it.
    QApplication::setStyle(new THintStyle(QApplication::style()->name()));
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::ToolTipBase, QColor(144, 200, 255));
    pal.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(pal);
}

} // namespace ov::app
