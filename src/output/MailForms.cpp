#include "output/MailForms.h"

#include "app/dialogs/HelpTopics.h"
#include "app/options/Options.h"
#include "document/HistoryCombo.h"
#include "output/MailSettings.h"
#include "platform/SecretStore.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov::output {

namespace {

const QString kHistoryPath = QStringLiteral("Software\\Velantic\\Orvisto\\5.0");

QComboBox *historyCombo(ov::platform::Registry *registry, const char *name, const char *section, QWidget *parent)
{
    QComboBox *box;
    if (registry) {
        auto *history = new ov::document::THistoryCombo(*registry, parent);
        history->setRegistryPath(kHistoryPath);
        history->setIniSection(QLatin1String(section));
        box = history;
    } else {
        box = new QComboBox(parent);
    }
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setMinimumWidth(260);
    return box;
}

QLabel *label(const char *name, const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(buddy);
    return l;
}

// "&OK" (default), "&Abbrechen", "&Hilfe" (only with the manual).
QPushButton *addButtons(QDialog *dialog, QVBoxLayout *outer, const char *prefix)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QLatin1String(prefix) + QStringLiteral("OkButton"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QLatin1String(prefix) + QStringLiteral("CancelButton"));
    QPushButton *help = buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    help->setObjectName(QLatin1String(prefix) + QStringLiteral("HelpButton"));
    help->setEnabled(ov::app::HelpAvailable());
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, dialog, [] { ov::app::ShowHelpTopic(QStringLiteral("sonstreg.htm")); });
    outer->addWidget(buttons);
    return help;
}

} // namespace

TMapiConfigBMForm::TMapiConfigBMForm(ov::platform::Registry *registry, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TMapiConfigBMForm"), QStringLiteral("MapiMultiLanguage"),
                     QStringLiteral("Set_MapiBMForm_Title"), owner)
{
    setObjectName(QStringLiteral("TMapiConfigBMForm"));
    setWindowTitle(QStringLiteral("MAPI-Einstellungen"));
    auto *outer = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("MAPI-Konfiguration"), this);
    group->setObjectName(QStringLiteral("MapiGroupBox"));
    auto *form = new QFormLayout(group);
    MapiBetrEdit = new QLineEdit(group);
    MapiBetrEdit->setObjectName(QStringLiteral("MapiBetrEdit"));
    form->addRow(label("MapiBetrLabel", QStringLiteral("&Betreff: *"), MapiBetrEdit, group), MapiBetrEdit);
    MapiMailToHistoryCombo = historyCombo(registry, "MapiMailToHistoryCombo", "MapiMailTo", group);
    if (MapiMailToHistoryCombo->findText(supportMailAddress()) < 0)
        MapiMailToHistoryCombo->addItem(supportMailAddress());
    form->addRow(label("MapiMailToLabel", QStringLiteral("Mail-&Empfänger: *"), MapiMailToHistoryCombo, group),
                 MapiMailToHistoryCombo);
    MapiBodyMemo = new QPlainTextEdit(group);
    MapiBodyMemo->setObjectName(QStringLiteral("MapiBodyMemo"));
    MapiBodyMemo->setMinimumHeight(110);
    form->addRow(label("MapiBodyLabel", QStringLiteral("&Mitteilungstext: *"), MapiBodyMemo, group), MapiBodyMemo);
    outer->addWidget(group);
    HelpButton = addButtons(this, outer, "Mapi");
    Language().components().addDescendants(this);
    TranslateNow();
}

void TMapiConfigBMForm::setSettings(const MapiSettings &s)
{
    MapiBetrEdit->setText(s.subject);
    MapiMailToHistoryCombo->setCurrentText(s.mailTo);
    MapiBodyMemo->setPlainText(s.body);
}

MapiSettings TMapiConfigBMForm::settings() const
{
    return {MapiMailToHistoryCombo->currentText().trimmed(), MapiBetrEdit->text(), MapiBodyMemo->toPlainText()};
}

TSmtpBMForm::TSmtpBMForm(ov::platform::Registry *registry, ov::platform::ISecretStore *secrets, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TSmtpBMForm"), QStringLiteral("SmtpMultiLanguage"),
                     QStringLiteral("Set_SmtpBMForm_Title"), owner),
      m_secrets(secrets)
{
    setObjectName(QStringLiteral("TSmtpBMForm"));
    setWindowTitle(QStringLiteral("SMTP-Einstellungen"));
    auto *outer = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("SMTP-Konfiguration"), this);
    group->setObjectName(QStringLiteral("SmtpGroupBox"));
    auto *form = new QFormLayout(group);
    SubjectEdit = new QLineEdit(group);
    SubjectEdit->setObjectName(QStringLiteral("SubjectEdit"));
    form->addRow(label("SubjectLabel", QStringLiteral("Betreff: *"), SubjectEdit, group), SubjectEdit);
    HostHistoryCombo = historyCombo(registry, "HostHistoryCombo", "SmtpHost", group);
    HostHistoryCombo->setToolTip(QStringLiteral("Server[:Port], smtps://Server für TLS ab Verbindungsbeginn"));
    form->addRow(label("HostLabel", QStringLiteral("&Host:"), HostHistoryCombo, group), HostHistoryCombo);
    UserIDHistoryCombo = historyCombo(registry, "UserIDHistoryCombo", "SmtpUserID", group);
    form->addRow(label("UserIDLabel", QStringLiteral("&User-ID:"), UserIDHistoryCombo, group), UserIDHistoryCombo);
    PasswordEdit = new QLineEdit(group);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(label("PasswordLabel", QStringLiteral("&Passwort:"), PasswordEdit, group), PasswordEdit);
    MailFromHistoryCombo = historyCombo(registry, "MailFromHistoryCombo", "SmtpMailFrom", group);
    form->addRow(label("MailFromLabel", QStringLiteral("&Absender-Mail-Adresse:"), MailFromHistoryCombo, group),
                 MailFromHistoryCombo);
    MailToHistoryCombo = historyCombo(registry, "MailToHistoryCombo", "SmtpMailTo", group);
    form->addRow(label("MailToLabel", QStringLiteral("&Empfänger-Mail-Adresse:"), MailToHistoryCombo, group),
                 MailToHistoryCombo);
    CopyHistoryCombo = historyCombo(registry, "CopyHistoryCombo", "SmtpCopy", group);
    form->addRow(label("CopyLabel", QStringLiteral("&Kopie an:"), CopyHistoryCombo, group), CopyHistoryCombo);
    BlindCopyHistoryCombo = historyCombo(registry, "BlindCopyHistoryCombo", "SmtpBCopy", group);
    form->addRow(label("BlindCopyLabel", QStringLiteral("&Blindkopie an:"), BlindCopyHistoryCombo, group),
                 BlindCopyHistoryCombo);
    MailMemo = new QPlainTextEdit(group);
    MailMemo->setObjectName(QStringLiteral("MailMemo"));
    MailMemo->setMinimumHeight(110);
    form->addRow(label("MailMemoLabel", QStringLiteral("eMail-&Text:"), MailMemo, group), MailMemo);
    outer->addWidget(group);
    HelpButton = addButtons(this, outer, "Smtp");
    PasswordEdit->setEnabled(m_secrets != nullptr);
    // Asking the Secret Service is a round trip: once a name is chosen or typed, not per key.
    for (QComboBox *combo : {static_cast<QComboBox *>(HostHistoryCombo), static_cast<QComboBox *>(UserIDHistoryCombo)}) {
        connect(combo, &QComboBox::activated, this, [this] { showStoredPassword(); });
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this] { showStoredPassword(); });
    }
    Language().components().addDescendants(this);
    TranslateNow();
    SubjectEdit->setFocus();
}

void TSmtpBMForm::setSettings(const SmtpSettings &s)
{
    SubjectEdit->setText(s.subject);
    HostHistoryCombo->setCurrentText(s.host);
    UserIDHistoryCombo->setCurrentText(s.userId);
    MailFromHistoryCombo->setCurrentText(s.mailFrom);
    MailToHistoryCombo->setCurrentText(s.mailTo);
    CopyHistoryCombo->setCurrentText(s.copy);
    BlindCopyHistoryCombo->setCurrentText(s.blindCopy);
    MailMemo->setPlainText(s.body);
    showStoredPassword();
}

SmtpSettings TSmtpBMForm::settings() const
{
    SmtpSettings s;
    s.subject = SubjectEdit->text();
    s.host = HostHistoryCombo->currentText().trimmed();
    s.userId = UserIDHistoryCombo->currentText().trimmed();
    s.mailFrom = MailFromHistoryCombo->currentText().trimmed();
    s.mailTo = MailToHistoryCombo->currentText().trimmed();
    s.copy = CopyHistoryCombo->currentText().trimmed();
    s.blindCopy = BlindCopyHistoryCombo->currentText().trimmed();
    s.body = MailMemo->toPlainText();
    return s;
}

// The field never shows a stored password; its hint says whether one is kept.
void TSmtpBMForm::showStoredPassword()
{
    if (!m_secrets)
        return;
    ov::app::TOrvistoOptions o;
    o.SmtpHost = HostHistoryCombo->currentText();
    o.SmtpUserID = UserIDHistoryCombo->currentText();
    const bool kept = m_secrets->lookup(smtpSecretService(), smtpSecretAccount(o)).has_value();
    PasswordEdit->setPlaceholderText(kept ? QStringLiteral("••••••••") : QString());
}

// A confirmed dialog puts every typed text at the top of its history.
static void rememberTexts(QDialog *dialog)
{
    for (auto *combo : dialog->findChildren<ov::document::THistoryCombo *>())
        combo->addCurrentText();
}

void TMapiConfigBMForm::done(int result)
{
    if (result == QDialog::Accepted)
        rememberTexts(this);
    TBaseModalForm::done(result);
}

void TSmtpBMForm::done(int result)
{
    if (result == QDialog::Accepted)
        rememberTexts(this);
    if (result == QDialog::Accepted && m_secrets && !PasswordEdit->text().isEmpty()) {
        ov::app::TOrvistoOptions o;
        o.SmtpHost = HostHistoryCombo->currentText();
        o.SmtpUserID = UserIDHistoryCombo->currentText();
        m_secrets->store(smtpSecretService(), smtpSecretAccount(o), PasswordEdit->text());
        PasswordEdit->clear();
    }
    TBaseModalForm::done(result);
}

} // namespace ov::output
