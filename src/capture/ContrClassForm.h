#pragma once

#include "capture/ElementInspector.h"
#include "i18n/WindowTranslator.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ov::capture {

// "Control Informationen": the element under the pointer, always on top and never modal.
// The pick button starts following the pointer; however the window ends (its buttons, Esc,
// the window manager), it reports closed once.
class TContrClassForm : public QWidget
{
    Q_OBJECT
public:
    explicit TContrClassForm(QWidget *mainWindow);

    void showInfo(const ElementInfo &info);
    ElementInfo info() const;
    bool invertArea() const;

    QLineEdit *ClassNameEdit() const { return m_fields[0]; }
    QLineEdit *WinHandleEdit() const { return m_fields[1]; }
    QLineEdit *WinTitleEdit() const { return m_fields[2]; }
    QLineEdit *ModuleEdit() const { return m_fields[3]; }
    QLineEdit *CurPosAlignEdit() const { return m_fields[4]; }
    QLineEdit *DimAlignEdit() const { return m_fields[5]; }
    QToolButton *ActionSpeedButton() const { return m_pick; }
    QPushButton *CopyButton() const { return m_copy; }
    QPushButton *CloseButton() const { return m_close; }
    QCheckBox *InvertCheckBox() const { return m_invert; }

signals:
    void pickPressed();
    void copyRequested();
    void invertChanged(bool on);
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *m_fields[6] = {};
    QToolButton *m_pick = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_close = nullptr;
    QCheckBox *m_invert = nullptr;
    bool m_closedReported = false;
    ov::i18n::WindowTranslator m_lang{this, QStringLiteral("ContrClassMultiLanguage"),
                                      QStringLiteral("Set_ContrClassForm_Title")};
};

} // namespace ov::capture
