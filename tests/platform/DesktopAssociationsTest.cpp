// The desktop files that follow the registered verbs, in private XDG folders, read back by the
// desktop's own tools (desktop-file-validate, gio, xdg-mime).
#include "TestEnv.h"

#include "platform/DesktopAssociations.h"
#include "platform/DesktopEntryText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

using namespace ov::platform;
using ov::test::runTool;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

class DesktopAssociationsTest : public ::testing::Test
{
protected:
    ov::test::IsolatedDesktopHome home;
    DesktopAssociations desktop;
    QString program; // an executable: desktops skip entries whose program does not exist

    void SetUp() override
    {
        program = home.path() + QStringLiteral("/bin/orvisto32");
        writeFile(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    AssociationPlan plan(std::initializer_list<const char *> ours, bool launcher = false, QString programPath = {})
    {
        if (programPath.isEmpty())
            programPath = program;
        AssociationPlan p;
        p.programName = QStringLiteral("Orvisto 5.0");
        p.programPath = programPath;
        for (const char *ext : {".bmp", ".jpg", ".gif", ".wmf", ".emf", ".ico", ".ovg", ".png"}) {
            bool mine = false;
            for (const char *o : ours)
                mine = mine || QLatin1String(o) == QLatin1String(ext);
            p.types.push_back({QLatin1String(ext), mine});
        }
        if (launcher)
            p.launcher = AssociationPlan::Launcher{QStringLiteral("Orvisto 5.0"), QStringLiteral("Orvisto 5.0 IE-Extension"),
                                                   QFileInfo(programPath).absolutePath() + QStringLiteral("/ovlaunch32"), true};
        return p;
    }

    QString viewEntry() const { return home.dataHome() + QStringLiteral("/applications/orvisto32-view.desktop"); }
    QString launcherEntry() const { return home.dataHome() + QStringLiteral("/applications/orvisto32-launcher.desktop"); }
    QString mimeApps() const { return home.configHome() + QStringLiteral("/mimeapps.list"); }

    bool apply(const AssociationPlan &p)
    {
        QString error;
        const bool ok = desktop.apply(p, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    // The applications gio names for a type: (registered, recommended).
    static std::pair<QByteArray, QByteArray> gioApps(const QString &mime)
    {
        QByteArray out;
        EXPECT_EQ(runTool(QStringLiteral("gio"), {QStringLiteral("mime"), mime}, &out), 0) << out.constData();
        const int registered = out.indexOf("Registered applications");
        const int recommended = out.indexOf("Recommended applications");
        if (registered < 0 || recommended < 0)
            return {};
        return {out.mid(registered, recommended - registered), out.mid(recommended)};
    }
};

} // namespace

TEST(DesktopEntryTextTest, ExecArgumentsAndValuesAreEscapedByTheRules)
{
    struct Case
    {
        QString path;
        QString exec; // as written after Exec=
    };
    const Case cases[] = {
        {QStringLiteral("/usr/bin/orvisto32"), QStringLiteral("\"/usr/bin/orvisto32\"")},
        {QStringLiteral("/home/a b/o\"32"), QStringLiteral("\"/home/a b/o\\\\\"32\"")},
        {QStringLiteral("/x/$HOME/`id`"), QStringLiteral("\"/x/\\\\$HOME/\\\\`id\\\\`\"")},
        {QStringLiteral("/x\\y"), QStringLiteral("\"/x\\\\\\\\y\"")},
        {QStringLiteral("/100%/%f"), QStringLiteral("\"/100%%/%%f\"")},
        {QStringLiteral("/a\nb"), QStringLiteral("\"/a\\nb\"")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(execLine(c.path), c.exec) << c.path.toStdString();
    EXPECT_EQ(desktopEntryValue(QStringLiteral(" lead")), QStringLiteral("\\slead"));
}

TEST(MimeAppsListTest, ChangesOneLineAndKeepsEveryOtherLine)
{
    const QByteArray text = "# mine\n[Default Applications]\nimage/png=eog.desktop;\n\n[Added Associations]\n"
                            "image/png=gimp.desktop;eog.desktop;\ntext/plain = gedit.desktop;\n\n[Removed Associations]\n"
                            "image/gif=x.desktop;\n";
    MimeAppsList list(text);
    EXPECT_EQ(list.entries(QStringLiteral("Added Associations"), QStringLiteral("text/plain")),
              QStringList{QStringLiteral("gedit.desktop")});
    list.setEntries(QStringLiteral("Added Associations"), QStringLiteral("image/png"),
                    {QStringLiteral("gimp.desktop"), QStringLiteral("eog.desktop"), QStringLiteral("o.desktop")});
    list.setEntries(QStringLiteral("Added Associations"), QStringLiteral("image/bmp"), {QStringLiteral("o.desktop")});
    EXPECT_EQ(list.text(), QByteArray("# mine\n[Default Applications]\nimage/png=eog.desktop;\n\n[Added Associations]\n"
                                      "image/png=gimp.desktop;eog.desktop;o.desktop;\ntext/plain = gedit.desktop;\n"
                                      "image/bmp=o.desktop;\n\n[Removed Associations]\nimage/gif=x.desktop;\n"));
    list.setEntries(QStringLiteral("Added Associations"), QStringLiteral("image/png"),
                    {QStringLiteral("gimp.desktop"), QStringLiteral("eog.desktop")});
    list.setEntries(QStringLiteral("Added Associations"), QStringLiteral("image/bmp"), {});
    EXPECT_EQ(list.text(), text) << "taking our names out again gives the file back as it was";

    // A group that only our line needed goes with it, between groups and at the end.
    for (const QByteArray &original : {QByteArray(), QByteArray("[Default Applications]\nx=y;\n"),
                                       QByteArray("[Default Applications]\nx=y;\n\n[Removed Associations]\nz=w;\n")}) {
        MimeAppsList list(original);
        list.setEntries(QStringLiteral("Added Associations"), QStringLiteral("image/png"), {QStringLiteral("o.desktop")});
        EXPECT_TRUE(list.text().contains("[Added Associations]\nimage/png=o.desktop;\n")) << list.text().constData();
        list.setEntries(QStringLiteral("Added Associations"), QStringLiteral("image/png"), {});
        EXPECT_EQ(list.text(), original);
    }
}

TEST_F(DesktopAssociationsTest, BothEntriesPassTheValidator)
{
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    ASSERT_TRUE(apply(plan({".png", ".ovg", ".ico"}, true, QStringLiteral("/opt/my \"odd\" $dir\\x/100%/orvisto32"))));
    for (const QString &entry : {viewEntry(), launcherEntry()}) {
        QByteArray out;
        EXPECT_EQ(runTool(QStringLiteral("desktop-file-validate"), {entry}, &out), 0) << entry.toStdString() << "\n"
                                                                                      << out.constData();
        EXPECT_FALSE(out.contains("error")) << out.constData();
    }
    const QByteArray view = readAll(viewEntry());
    EXPECT_TRUE(view.contains("NoDisplay=true\n"));
    EXPECT_TRUE(view.contains("MimeType=image/vnd.microsoft.icon;image/x-orvisto-ovg;image/png;\n")) << view.constData();
    const QByteArray launcher = readAll(launcherEntry());
    EXPECT_TRUE(launcher.contains("Name=Orvisto 5.0\n"));
    EXPECT_TRUE(launcher.contains("Comment=Orvisto 5.0 IE-Extension\n"));
    EXPECT_FALSE(launcher.contains("NoDisplay"));
    EXPECT_TRUE(launcher.contains("[Desktop Action use]\nName=Orvisto verwenden\n"));
}

// gio parses Exec as every desktop does and runs it: the program sees its own path exactly.
// (A "%" is written as the rules say, "%%", but GLib looks for the program before it reads
// that escape, so gio would not load such an entry at all.)
TEST_F(DesktopAssociationsTest, AnOddProgramPathComesBackFromExecUnchanged)
{
    const QString folder = home.path() + QStringLiteral("/my \"odd\" $dir 'q' `x` \\c b");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/orvisto32");
    const QString record = home.path() + QStringLiteral("/record");
    writeFile(program, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$0\" \"$1\" > \"$RECORD.tmp\" && mv \"$RECORD.tmp\" \"$RECORD\"\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ov::test::ScopedEnv recordEnv("RECORD", record);
    ASSERT_TRUE(apply(plan({".png"}, false, program)));

    const QString picture = home.path() + QStringLiteral("/a picture $1.png");
    QByteArray out;
    ASSERT_EQ(runTool(QStringLiteral("gio"), {QStringLiteral("launch"), viewEntry(), picture}, &out), 0) << out.constData();
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(record) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(QString::fromUtf8(readAll(record)), program + QLatin1Char('\n') + picture + QLatin1Char('\n'));
}

TEST_F(DesktopAssociationsTest, GioOffersTheProgramForCheckedTypesOnly)
{
    ASSERT_TRUE(apply(plan({".png", ".bmp"})));
    auto [registered, recommended] = gioApps(QStringLiteral("image/png"));
    EXPECT_TRUE(registered.contains("orvisto32-view.desktop")) << registered.constData();
    EXPECT_TRUE(recommended.contains("orvisto32-view.desktop")) << recommended.constData();
    EXPECT_FALSE(gioApps(QStringLiteral("image/gif")).first.contains("orvisto32-view.desktop"));

    ASSERT_TRUE(apply(plan({".bmp"})));
    std::tie(registered, recommended) = gioApps(QStringLiteral("image/png"));
    EXPECT_FALSE(registered.contains("orvisto32-view.desktop")) << registered.constData();
    EXPECT_FALSE(recommended.contains("orvisto32-view.desktop")) << recommended.constData();
    EXPECT_TRUE(gioApps(QStringLiteral("image/bmp")).second.contains("orvisto32-view.desktop"));

    // The entry goes with the last type, the launcher's with its key; the list keeps its group.
    ASSERT_TRUE(apply(plan({})));
    EXPECT_FALSE(QFile::exists(viewEntry()));
    EXPECT_FALSE(QFile::exists(launcherEntry()));
    EXPECT_FALSE(QFile::exists(mimeApps())) << "a list that held only our lines goes";
}

TEST_F(DesktopAssociationsTest, TheUsersOtherLinesAndDefaultsStay)
{
    const QByteArray before = "[Default Applications]\nimage/png=eog.desktop;\n\n[Added Associations]\n"
                              "image/png=gimp.desktop;\n# note\ntext/plain=gedit.desktop;\n";
    writeFile(mimeApps(), before);
    const QByteArray gimp = "[Desktop Entry]\nType=Application\nName=G\nExec=true\n";
    writeFile(home.dataHome() + QStringLiteral("/applications/gimp.desktop"), gimp);
    ASSERT_TRUE(apply(plan({".png", ".gif"}, true)));
    const QByteArray after = readAll(mimeApps());
    EXPECT_TRUE(after.contains("[Default Applications]\nimage/png=eog.desktop;\n")) << after.constData();
    EXPECT_TRUE(after.contains("image/png=gimp.desktop;orvisto32-view.desktop;\n# note\ntext/plain=gedit.desktop;\n"
                               "image/gif=orvisto32-view.desktop;\n"))
        << after.constData();
    ASSERT_TRUE(apply(plan({})));
    EXPECT_EQ(readAll(mimeApps()), before);
    EXPECT_EQ(readAll(home.dataHome() + QStringLiteral("/applications/gimp.desktop")), gimp);
}

TEST_F(DesktopAssociationsTest, OurOwnTypeIsKnownAndOpensWithUsWhileNothingElseDoes)
{
    ASSERT_TRUE(apply(plan({".ovg"})));
    EXPECT_EQ(readAll(home.dataHome() + QStringLiteral("/mime/packages/orvisto32-ovg.xml")),
              readAll(QStringLiteral(OV_SOURCE_DIR "/packaging/orvisto32-mime.xml")))
        << "the user's type is the one the package installs";
    const QString file = home.path() + QStringLiteral("/x.ovg");
    writeFile(file, QByteArray("BM") + QByteArray(60, '\0'));
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) {
        // xdg-mime asks the desktop's own database (GIO's on this desktop).
        ov::test::ScopedEnv desktopName("XDG_CURRENT_DESKTOP", QStringLiteral("GNOME"));
        QByteArray out;
        EXPECT_EQ(runTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), file}, &out), 0);
        EXPECT_EQ(out.trimmed(), QByteArray("image/x-orvisto-ovg"));
    }
    QByteArray out;
    runTool(QStringLiteral("gio"), {QStringLiteral("mime"), QStringLiteral("image/x-orvisto-ovg")}, &out);
    EXPECT_TRUE(out.startsWith("Default application for “image/x-orvisto-ovg”: orvisto32-view.desktop")) << out.constData();

    // A default the user chose stays; unchecking takes out only ours.
    writeFile(mimeApps(), "[Default Applications]\nimage/x-orvisto-ovg=viewer.desktop;\n");
    ASSERT_TRUE(apply(plan({".ovg"})));
    EXPECT_TRUE(readAll(mimeApps()).contains("image/x-orvisto-ovg=viewer.desktop;\n"));
    writeFile(mimeApps(), "[Default Applications]\nimage/x-orvisto-ovg=orvisto32-view.desktop;\n");
    ASSERT_TRUE(apply(plan({})));
    EXPECT_FALSE(QFile::exists(mimeApps()));
}

TEST_F(DesktopAssociationsTest, AFileThatCannotBeWrittenIsOneMessageAndTheRestIsDone)
{
    writeFile(home.dataHome() + QStringLiteral("/applications"), "a file where the folder belongs");
    QString error;
    EXPECT_FALSE(desktop.apply(plan({".png"}, true), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("applications"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1Char('\n')));
    EXPECT_TRUE(readAll(mimeApps()).contains("image/png=orvisto32-view.desktop;")) << "the list is still written";
}
