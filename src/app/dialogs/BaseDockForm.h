#pragma once

#include "i18n/WindowTranslator.h"

#include <QDockWidget>

namespace ov::app {

// Base of the dockable tool windows (directory explorer, file explorer, text output): a
// sizeable tool window without border buttons that stays on top while it floats. The main
// window is its parent, so the main window owns and frees it.
class TBaseDockForm : public QDockWidget
{
    Q_OBJECT

public:
    TBaseDockForm(const QString &className, const QString &translatorName, const QString &titleKey,
                  QWidget *mainWindow);

    const QString &ClassName() const { return m_className; }
    i18n::WindowTranslator &Language() { return m_language; }
    void TranslateNow() { m_language.ApplyCurrentLanguage(); }
    // The size it takes when it leaves a dock panel.
    QSize undockSize() const { return m_undockSize.isValid() ? m_undockSize : size(); }
    void setUndockSize(const QSize &size) { m_undockSize = size; }

private:
    void applyFloatingFlags(bool floating);

    QString m_className;
    i18n::WindowTranslator m_language;
    QSize m_undockSize;
};

} // namespace ov::app
