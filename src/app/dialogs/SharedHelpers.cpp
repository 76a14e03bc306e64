/*
 * Small helpers shared by the dialogs: a folder chooser that checks the answer, the system and
 * user names taken from the platform layer, a digits-only line edit, and an OK/Cancel button row
 * wired to its dialog.
 */
#include "app/dialogs/SharedHelpers.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "app/dialogs/DialogService.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace ov::app {

QString ChooseFolder(IDialogService &dialogs, QWidget *parent, const QString &caption, const QString &startFolder)
{
    const QString chosen = dialogs.chooseFolder(parent, caption, startFolder);
    if (chosen.isEmpty())
        return {};
    // Only a folder of the file system counts as a choice.
    const QFileInfo info(chosen);
    // A cancel, or an answer that is not an existing folder, gives an empty string.
    if (!info.isDir())
        return {};
    // Returned as an absolute path with the platform's native separators.
    return QDir::toNativeSeparators(info.absoluteFilePath());
}

QString OsName()
{
    return platform::osName();
}

void MakeNumericEdit(QLineEdit *edit)
{
    if (!edit)
        return;
    // The pattern also matches empty text, so the field can be cleared.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    // The validator is parented to the edit and is deleted with it.
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
    // Adds the digits-only hint for on-screen keyboards while keeping the hints already set.
    edit->setInputMethodHints(edit->inputMethodHints() | Qt::ImhDigitsOnly);
}

QString CurrentUserName()
{
    return platform::currentUserName();
}

QDialogButtonBox *OkCancelButtons(QDialog *dialog)
{
    auto *box = new QDialogButtonBox(dialog);
    // OK is the default button, so Enter accepts the dialog.
    QPushButton *ok = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBitBtn"));
    ok->setDefault(true);
    box->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelBitBtn"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

} // namespace ov::app
