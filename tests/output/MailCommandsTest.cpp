/*
 * Tests the mail command with every outside part faked: texts come back as their keys, SMTP
 * requests are recorded and get a set answer, the desktop mail program and the URL opener are
 * lambdas that record what they receive, and passwords come from a settable answer. The fixture
 * builds MailCommands from these services in make(), and send() clicks the menu command and then
 * waits for sending to end, so results can be checked right after. Further tests cover the two
 * settings forms, the password store and the recipient history kept in a Registry.
 */
#include "FakeDialogService.h"
#include "app/commands/CommandSet.h"
#include "app/options/Options.h"
#include "formats/Graphic.h"
#include "i18n/LanguageHub.h"
#include "i18n/TextSource.h"
#include "output/MailCommands.h"
#include "output/MailForms.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ov::output;

namespace {

// Answers every key with the key itself, so the tests see which text was chosen.
class KeyTexts : public ov::i18n::ITextSource
{
public:
    // Message boxes then hold the key followed by any detail the command appends, such as
    // showmsg_mail_not_send4 for exit status 4.
    QString GetText(const QString &key) const override { return key; }
};

// Keeps each request, reports the whole message as sent through the progress callback, and returns
// answer; tests change answer between sends to bring about a failure or a cancel.
class RecordingSmtp : public SmtpSender
{
public:
    SmtpResult send(const SmtpRequest &request, const Progress &progress, const std::atomic_bool *) override
    {
        requests.push_back(request);
        if (progress)
            progress(request.message.size(), request.message.size());
        return answer;
    }
    std::vector<SmtpRequest> requests;
    // Success with no cancel and no text; the last SMTP test sets the second flag to play a
    // cancel.
    SmtpResult answer{true, false, {}};
};

// A store that says it outlives the run, like the Secret Service.
class LastingSecrets : public ov::platform::MemorySecretStore
{
public:
    // With persistent true the command only looks passwords up and never asks, as
    // PasswordsFromALastingStoreAreNeverAskedFor checks.
    bool persistent() const override { return true; }
};

// Everything the fakes record lives here: desktop, urls, asked and smtp->requests grow across
// sends within one test, and SetUp does not clear them.
struct MailFixture : ::testing::Test
{
    QTemporaryDir folder;
    QWidget window;
    ov::app::TOrvistoOptions options;
    ov::test::FakeDialogService dialogs;
    KeyTexts texts;
    ov::platform::MemorySecretStore memory;
    std::unique_ptr<ov::formats::Bitmap> picture;
    std::shared_ptr<RecordingSmtp> smtp = std::make_shared<RecordingSmtp>();
    std::vector<ov::platform::DesktopMailRequest> desktop;
    // Exit status handed to the desktop mail callback; a nonzero value makes the command report a
    // failure carrying that number.
    int desktopExit = 0;
    QStringList urls;
    QStringList asked;
    // What askPassword answers; reset to nullopt to play a cancelled question.
    std::optional<QString> password = QStringLiteral("geheim");
    std::unique_ptr<MailCommands> mail;

    // SmtpHost carries a port, the recipients are one per line and there is a blind copy, so the
    // SMTP test can check the host split and the envelope. Calling SetUp again inside a test
    // renews the picture and the commands and rewrites these fields, but leaves other options and
    // the recorded lists as they are.
    void SetUp() override
    {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        picture = std::make_unique<ov::formats::Bitmap>(image);
        options.SmtpHost = QStringLiteral("mail.example.org:2525");
        options.SmtpMailFrom = QStringLiteral("me@example.org");
        options.SmtpMailTo = QStringLiteral("ann@example.org\nbob@example.org");
        options.SmtpBCopy = QStringLiteral("hidden@example.org");
        options.SmtpSubject = QStringLiteral("Grüße");
        make(&memory);
    }

    // Rebuilds MailCommands with the given secret store; replacing mail destroys the previous
    // commands object.
    void make(ov::platform::ISecretStore *secrets)
    {
        MailCommands::Services s;
        s.options = &options;
        s.picture = [this]() -> const ov::formats::Graphic * { return picture.get(); };
        s.dialogs = &dialogs;
        s.texts = &texts;
        s.secrets = secrets;
        s.programFolder = folder.path();
        s.askPassword = [this](const QString &account) {
            asked << account;
            return password;
        };
        // Calls done at once with desktopExit and no text, so the result is there without a real
        // mail program.
        s.desktopMail = [this](const ov::platform::DesktopMailRequest &r, std::function<void(int, const QString &)> done) {
            desktop.push_back(r);
            done(desktopExit, QString());
        };
        s.openUrl = [this](const QString &url, QString *) {
            urls << url;
            return true;
        };
        s.smtp = smtp;
        mail = std::make_unique<MailCommands>(s, &window);
    }

    // The click alone need not have finished the send, so waitForSending comes before any result
    // is looked at.
    void send()
    {
        mail->SendMenuItemClick();
        mail->waitForSending();
    }

    QStringList boxTexts() const
    {
        QStringList t;
        for (const auto &b : dialogs.boxes)
            t << b.text;
        return t;
    }
};

} // namespace

// The menu text is fixed and not taken from the text source, which would have returned a key.
TEST_F(MailFixture, TheCommandIsAlwaysThere)
{
    QAction *entry = mail->commands().find(QStringLiteral("SendMenuItem"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), QStringLiteral("&Senden..."));
    EXPECT_TRUE(entry->isEnabled());
}

// Services 0 (desktop mail) and 1 (SMTP) need a picture and only show the no-image message;
// neither fake is called. Service 2, the mail link, works without one.
TEST_F(MailFixture, WithoutAPictureOnlyTheMailLinkWorks)
{
    picture.reset();
    for (int service : {0, 1}) {
        options.MailService = quint8(service);
        dialogs.boxes.clear();
        send();
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("showmsg_no_img_load_no_send")}) << service;
    }
    EXPECT_TRUE(desktop.empty());
    EXPECT_TRUE(smtp->requests.empty());
    // The link carries the fixed texts, percent-encoded; the settings play no part.
    options.MailService = 2;
    options.MapiSubject = QStringLiteral("not used & not sent");
    dialogs.boxes.clear();
    send();
    // Spaces become %20 and the comma %2C; the MapiSubject set just before plays no part, and no
    // attachment file is written.
    EXPECT_EQ(urls, QStringList{QStringLiteral(
                        "mailto:support@velantic.example?subject=Orvisto%205.0%20-%20Screenshot&body=Guten%20Tag%2C")});
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(QFile::exists(folder.filePath("Attachfile.jpg")));
    // Any other service does nothing.
    SetUp();
    options.MailService = 3;
    send();
    EXPECT_EQ(urls.size(), 1);
    EXPECT_TRUE(dialogs.boxes.empty());
}

// An empty MapiSubject falls back to the built-in subject, and AttachType 0 writes the attachment
// as Attachfile.bmp in the program folder.
TEST_F(MailFixture, DesktopMailGetsTheFieldsAndTheAttachment)
{
    options.MailService = 0;
    options.MapiSubject.clear();
    options.MapiBody = QStringLiteral("Hallo\nWelt & mehr");
    options.AttachType = 0;
    send();
    ASSERT_EQ(desktop.size(), 1u);
    EXPECT_EQ(desktop[0].to, QStringLiteral("support@velantic.example"));
    EXPECT_EQ(desktop[0].subject, QStringLiteral("Orvisto 5.0 - Screenshot")) << "the built-in subject";
    EXPECT_EQ(desktop[0].body, options.MapiBody);
    EXPECT_EQ(desktop[0].attachments, QStringList{folder.filePath("Attachfile.bmp")});
    EXPECT_TRUE(QFile::exists(folder.filePath("Attachfile.bmp")));
    EXPECT_TRUE(dialogs.boxes.empty());

    // The mail program's exit status is the number in the message.
    desktopExit = 4;
    send();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("showmsg_mail_not_send4")});

    // A recipient that is not an address stops before anything runs.
    options.MapiMailTo = QStringLiteral("--help");
    dialogs.boxes.clear();
    send();
    // The count stays at 2: the bad recipient is caught before the mail program is called, and the
    // message carries the rejected text after the key.
    EXPECT_EQ(desktop.size(), 2u);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("showmsg_mail_bad_address--help")});
}

// SmtpHost mail.example.org:2525 splits into host and port, and the user ID serves as greeting
// name and login. The envelope gets both To lines and the blind copy, while the message text never
// shows the blind copy. The password is asked for under the account user@host:port.
TEST_F(MailFixture, SmtpSendsTheBuiltMessageOnce)
{
    options.MailService = 1;
    options.SmtpUserID = QStringLiteral("max");
    send();
    ASSERT_EQ(smtp->requests.size(), 1u);
    const SmtpRequest &r = smtp->requests[0];
    EXPECT_EQ(r.server.host, QStringLiteral("mail.example.org"));
    EXPECT_EQ(r.server.port, 2525);
    EXPECT_EQ(r.greetingName, QStringLiteral("max"));
    EXPECT_EQ(r.user, QStringLiteral("max"));
    EXPECT_EQ(r.password, QStringLiteral("geheim"));
    EXPECT_EQ(r.envelopeTo, QList<QByteArray>({"ann@example.org", "bob@example.org", "hidden@example.org"}));
    EXPECT_FALSE(r.message.contains("hidden@"));
    EXPECT_TRUE(r.message.contains("filename=\"Attachfile.jpg\""));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("showmsg_mail_send")});
    EXPECT_EQ(asked, QStringList{QStringLiteral("max@mail.example.org:2525")});

    // Asked once per run: the second send takes the password from memory.
    send();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(smtp->requests.back().password, QStringLiteral("geheim"));

    // A failure names the reason after the message.
    smtp->answer = {false, false, QStringLiteral("550 no such user")};
    dialogs.boxes.clear();
    send();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("showmsg_mail_not_send550 no such user")});
    // After a failure the menu entry is enabled again for another try.
    EXPECT_TRUE(mail->commands().find(QStringLiteral("SendMenuItem"))->isEnabled());

    // Cancelled: no message at all.
    smtp->answer = {false, true, QStringLiteral("cancelled")};
    dialogs.boxes.clear();
    send();
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MailFixture, PasswordsFromALastingStoreAreNeverAskedFor)
{
    LastingSecrets lasting;
    make(&lasting);
    options.MailService = 1;
    options.SmtpUserID = QStringLiteral("max");
    send();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(smtp->requests.back().password.isEmpty()) << "nothing stored: no login";
    lasting.store(QStringLiteral("smtp"), QStringLiteral("max@mail.example.org:2525"), QStringLiteral("s3cret"));
    send();
    EXPECT_EQ(smtp->requests.back().password, QStringLiteral("s3cret"));

    // Without a user ID there is no login and no question.
    options.SmtpUserID.clear();
    // Switching back to the memory store builds new commands; with no user ID there is nothing to
    // ask for.
    make(&memory);
    send();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(smtp->requests.back().password.isEmpty());

    // Cancelling the question sends nothing.
    options.SmtpUserID = QStringLiteral("max");
    // askPassword now answers nullopt, which stops the send before any SMTP request.
    password.reset();
    const size_t before = smtp->requests.size();
    send();
    EXPECT_EQ(smtp->requests.size(), before);
}

// Each case starts from SetUp with the blind copy cleared and breaks one field. Messages are
// compared by prefix because the command may append a detail, such as the rejected address. A host
// with a user@ part fails with showmsg_mail_not_send. No Attachfile.jpg may exist afterwards, so
// the checks run before the attachment is written.
TEST_F(MailFixture, StopsBeforeSendingWhatIsWrong)
{
    options.MailService = 1;
    const struct
    {
        const char *field;
        const char *value;
        const char *message;
    } cases[] = {
        {"to", "ann@example.org\nnot an address", "showmsg_mail_bad_addressnot an address"},
        {"from", "", "showmsg_mail_no_sender"},
        {"to", "", "showmsg_mail_no_recipient"},
        {"host", "user@mail.example.org", "showmsg_mail_not_send"},
    };
    for (const auto &c : cases) {
        SetUp();
        options.MailService = 1;
        options.SmtpBCopy.clear();
        const QString value = QString::fromUtf8(c.value);
        if (QLatin1String(c.field) == QLatin1String("to"))
            options.SmtpMailTo = value;
        else if (QLatin1String(c.field) == QLatin1String("from"))
            options.SmtpMailFrom = value;
        else
            options.SmtpHost = value;
        dialogs.boxes.clear();
        send();
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.message;
        EXPECT_TRUE(dialogs.boxes[0].text.startsWith(QLatin1String(c.message))) << qPrintable(dialogs.boxes[0].text);
        EXPECT_TRUE(smtp->requests.empty()) << c.message;
        EXPECT_FALSE(QFile::exists(folder.filePath("Attachfile.jpg"))) << "checked before the attachment is written";
    }
}

TEST_F(MailFixture, AttachmentProblemsStopTheSend)
{
    // AttachDir asks for numbered attachments in a folder read from OV5.ini in the program folder;
    // without that file the send stops with a message and no request.
    options.MailService = 1;
    // The attachment folder is on, but none is set up: a message, nothing at the root.
    options.AttachDir = true;
    send();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("showmsg_mail_no_attach_folder")});
    EXPECT_TRUE(smtp->requests.empty());

    // Numbered files in the folder of OV5.ini.
    QDir(folder.path()).mkdir(QStringLiteral("Attach"));
    QFile ini(folder.filePath("OV5.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The ini names the Attach folder under the [Entrys] section with CRLF line ends; with
    // Attachfile_3.jpg already there the next attachment is numbered 4.
    ini.write("[Entrys]\r\nAttach=" + folder.filePath("Attach").toUtf8() + "\r\n");
    ini.close();
    QFile old(folder.filePath("Attach/Attachfile_3.jpg"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    dialogs.boxes.clear();
    send();
    ASSERT_EQ(smtp->requests.size(), 1u);
    EXPECT_TRUE(smtp->requests[0].message.contains("filename=\"Attachfile_4.jpg\""));
    EXPECT_TRUE(QFile::exists(folder.filePath("Attach/Attachfile_4.jpg")));

    // A failed write never mails the previous picture.
    if (geteuid() != 0) {
        options.AttachDir = false;
        QFile previous(folder.filePath("Attachfile.jpg"));
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("the previous picture");
        previous.close();
        // Without write permission on the folder, writing Attachfile.jpg fails; the stale file
        // holding other bytes must not be mailed, so the request count stays 1. Permissions are
        // restored before any assertion, so an early return cannot leave the temporary folder
        // unwritable for its own cleanup.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
        dialogs.boxes.clear();
        send();
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(smtp->requests.size(), 1u);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_TRUE(dialogs.boxes[0].text.startsWith(QLatin1String("showmsg_mail_not_send")));
    }
}

// Both forms hand back what setSettings put in; MapiSettings takes mailTo, subject and body in
// that order.
TEST(MailForms, SettingsGoInAndOut)
{
    TMapiConfigBMForm mapi(nullptr);
    EXPECT_GE(mapi.MapiMailToHistoryCombo->findText(QStringLiteral("support@velantic.example")), 0)
        << "the support address is offered";
    mapi.setSettings({QStringLiteral("ann@example.org"), QStringLiteral("Betreff"), QStringLiteral("Zeile 1\nZeile 2")});
    const MapiSettings m = mapi.settings();
    EXPECT_EQ(m.mailTo, QStringLiteral("ann@example.org"));
    EXPECT_EQ(m.subject, QStringLiteral("Betreff"));
    EXPECT_EQ(m.body, QStringLiteral("Zeile 1\nZeile 2"));

    ov::platform::MemorySecretStore secrets;
    TSmtpBMForm smtp(nullptr, &secrets);
    SmtpSettings in{QStringLiteral("mail.example.org"), QStringLiteral("max"), QStringLiteral("me@example.org"),
                    QStringLiteral("ann@example.org"), QStringLiteral("cc@example.org"), QStringLiteral("bcc@example.org"),
                    QStringLiteral("Text\nmehr"), QStringLiteral("Betreff")};
    smtp.setSettings(in);
    const SmtpSettings out = smtp.settings();
    EXPECT_EQ(out.host, in.host);
    EXPECT_EQ(out.userId, in.userId);
    EXPECT_EQ(out.mailFrom, in.mailFrom);
    EXPECT_EQ(out.mailTo, in.mailTo);
    EXPECT_EQ(out.copy, in.copy);
    EXPECT_EQ(out.blindCopy, in.blindCopy);
    EXPECT_EQ(out.body, in.body);
    EXPECT_EQ(out.subject, in.subject);
    EXPECT_EQ(smtp.PasswordEdit->echoMode(), QLineEdit::Password);

    // The password goes to the store on OK only, never into the settings.
    smtp.PasswordEdit->setText(QStringLiteral("geheim"));
    smtp.reject();
    EXPECT_FALSE(secrets.lookup(QStringLiteral("smtp"), QStringLiteral("max@mail.example.org:25")));
    smtp.PasswordEdit->setText(QStringLiteral("geheim"));
    smtp.accept();
    EXPECT_EQ(secrets.lookup(QStringLiteral("smtp"), QStringLiteral("max@mail.example.org:25")), QStringLiteral("geheim"));
    EXPECT_TRUE(smtp.PasswordEdit->text().isEmpty());
}

// The Registry lives in a temporary folder; each form sits in its own block so it is destroyed
// before the next one reads the registry. Only accept adds the recipient to the history.
TEST(MailForms, AConfirmedRecipientJoinsItsHistory)
{
    QTemporaryDir dir;
    ov::platform::Registry registry(dir.path());
    {
        TMapiConfigBMForm mapi(&registry);
        mapi.setSettings({QStringLiteral("ann@example.org"), QString(), QString()});
        mapi.reject();
    }
    {
        TMapiConfigBMForm mapi(&registry);
        EXPECT_LT(mapi.MapiMailToHistoryCombo->findText(QStringLiteral("ann@example.org")), 0) << "cancelled";
        mapi.setSettings({QStringLiteral("ann@example.org"), QString(), QString()});
        mapi.accept();
    }
    TMapiConfigBMForm again(&registry);
    EXPECT_GE(again.MapiMailToHistoryCombo->findText(QStringLiteral("ann@example.org")), 0);
}

// Pictures of the two dialogs in German and English for a look by eye:
//   ORVISTO_PROGRAM_DIR=build/bin OV_SHOT_DIR=/tmp build/tests/mail_commands_tests \
//       --gtest_also_run_disabled_tests --gtest_filter='*Pictures*'
TEST(MailForms, DISABLED_Pictures)
{
    ov::i18n::LanguageHub &hub = ov::i18n::LanguageHub::instance();
    hub.LoadScript(ov::platform::programFile(QStringLiteral("Templates/Languages.lng")));
    // Pictures go to OV_SHOT_DIR, or to the system temporary folder when it is unset.
    const QString folder = qEnvironmentVariable("OV_SHOT_DIR", QDir::tempPath());
    ov::platform::MemorySecretStore secrets;
    for (int language : {0, 1}) {
        hub.SwitchLanguage(language);
        TMapiConfigBMForm mapi(nullptr);
        mapi.setSettings({QStringLiteral("support@velantic.example"), QStringLiteral("Orvisto 5.0 - Screenshot"),
                          QStringLiteral("Guten Tag,")});
        mapi.adjustSize();
        mapi.grab().save(folder + QStringLiteral("/mapi-%1.png").arg(language));
        TSmtpBMForm smtp(nullptr, &secrets);
        smtp.setSettings({QStringLiteral("smtps://mail.example.org"), QStringLiteral("max"),
                          QStringLiteral("max@example.org"), QStringLiteral("ann@example.org"), QString(), QString(),
                          QStringLiteral("Hallo Ann,\nanbei das Bild."), QStringLiteral("Bildschirmfoto")});
        smtp.adjustSize();
        smtp.grab().save(folder + QStringLiteral("/smtp-%1.png").arg(language));
    }
    // The language hub is one shared instance, so it is switched back to language 0 for whatever
    // runs after.
    hub.SwitchLanguage(0);
}
