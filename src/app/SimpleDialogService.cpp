/*
 * Shows a QMessageBox for the shared dialog interface. It maps the icon and button enums onto Qt's
 * and maps the result back to MsgResult. While the box is open, the caption is published as the
 * active dialog's name.
 */
#include "SimpleDialogService.h"

#include "ActiveDialog.h"

#include <QMessageBox>

namespace ov::app {

MsgResult SimpleDialogService::messageBox(QWidget *parent, const QString &caption, const QString &text, MsgIcon icon,
                                          MsgButtons buttons)
{
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    // Plain text, so markup characters in a message show as typed.
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
    case MsgIcon::None:
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Set just before exec and cleared once it returns, so the name stands only while the box is
    // modal.
    SetActiveDialogName(caption);
    const int r = box.exec();
    SetActiveDialogName(QString());
    switch (r) {
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    // Ok and any other code Qt returns both come back as Ok.
    default:
        return MsgResult::Ok;
    }
}

} // namespace ov::app
