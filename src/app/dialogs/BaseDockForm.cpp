/*
 * A movable, floatable dock window named after its class; each time it floats it is kept on top
 * and given its stored undock size.
 */
#include "app/dialogs/BaseDockForm.h"

namespace ov::app {

TBaseDockForm::TBaseDockForm(const QString &className, const QString &translatorName, const QString &titleKey,
                             QWidget *mainWindow)
    : QDockWidget(mainWindow)
    , m_className(className)
    , m_language(this, translatorName, titleKey)
{
    setObjectName(className);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    connect(this, &QDockWidget::topLevelChanged, this, &TBaseDockForm::applyFloatingFlags);
}

void TBaseDockForm::applyFloatingFlags(bool floating)
{
    if (!floating)
        return;
    // Changing window flags hides the widget, so its visibility is saved first and restored
    // afterwards.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (m_undockSize.isValid())
        resize(m_undockSize);
    if (wasVisible)
        show();
}

} // namespace ov::app
