#pragma once

#include "app/dialogs/BaseModalForm.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ov::platform {
class ISecretStore;
class Registry;
}

namespace ov::output {

// The message settings of the desktop mail (MailService 0).
struct MapiSettings
{
    QString mailTo, subject, body;
};

// "MAPI-Konfiguration": subject, recipient (with its history) and text. The Options dialog
// fills it from its working copy, runs ShowModal() and on QDialog::Accepted takes
// settings() back.
class TMapiConfigBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    // Without a registry the recipient box keeps no history (tests).
    explicit TMapiConfigBMForm(ov::platform::Registry *registry, QWidget *owner = nullptr);

    void setSettings(const MapiSettings &settings);
    MapiSettings settings() const;

    QLineEdit *MapiBetrEdit = nullptr;
    QComboBox *MapiMailToHistoryCombo = nullptr;
    QPlainTextEdit *MapiBodyMemo = nullptr;
    QPushButton *HelpButton = nullptr;

protected:
    void done(int result) override;
};

// The SMTP message settings (MailService 1).
struct SmtpSettings
{
    QString host, userId, mailFrom, mailTo, copy, blindCopy, body, subject;
};

// "SMTP-Konfiguration": subject, server, user ID, password, sender, recipients, copies and
// text. The password goes to the secret store when the dialog is confirmed (an empty field
// keeps what is stored); it is never part of settings().
class TSmtpBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    TSmtpBMForm(ov::platform::Registry *registry, ov::platform::ISecretStore *secrets, QWidget *owner = nullptr);

    void setSettings(const SmtpSettings &settings);
    SmtpSettings settings() const;

    QLineEdit *SubjectEdit = nullptr;
    QComboBox *HostHistoryCombo = nullptr;
    QComboBox *UserIDHistoryCombo = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QComboBox *MailFromHistoryCombo = nullptr;
    QComboBox *MailToHistoryCombo = nullptr;
    QComboBox *CopyHistoryCombo = nullptr;
    QComboBox *BlindCopyHistoryCombo = nullptr;
    QPlainTextEdit *MailMemo = nullptr;
    QPushButton *HelpButton = nullptr;

protected:
    void done(int result) override;

private:
    void showStoredPassword();
    ov::platform::ISecretStore *m_secrets;
};

} // namespace ov::output
