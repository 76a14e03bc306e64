#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QWidget;

namespace ov::app {

class IDialogService;

// The chosen folder's full path, or empty when the user cancels. The caption comes from a
// message key ("select_dir_dlg_dest", "select_logpath" ...).
QString ChooseFolder(IDialogService &dialogs, QWidget *parent, const QString &caption,
                     const QString &startFolder = {});

// The operating system's name (distribution and kernel); "Unbekannt" when unknown.
QString OsName();

// From now on the field accepts digits only (typed or pasted).
void MakeNumericEdit(QLineEdit *edit);

// The name of the user logged on (at most 256 characters).
QString CurrentUserName();

// "&OK" (default, OKBitBtn) and "&Abbrechen" (CancelBitBtn), wired to the dialog's accept and reject.
QDialogButtonBox *OkCancelButtons(QDialog *dialog);

} // namespace ov::app
