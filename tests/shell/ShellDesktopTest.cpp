// The whole road: the dialog's keys, then the user's desktop files, in private XDG folders.
#include "ShellTestSupport.h"
#include "TestEnv.h"

#include "FakeDialogService.h"
#include "platform/Registry.h"
#include "shell/ShellRegistration.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

using namespace ov::shell;

namespace {

QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(root).relativeFilePath(f.fileName()), f.readAll());
    }
    return files;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(ShellDesktopTest, CheckingOffersTheProgramAndUncheckingLeavesTheDesktopAsItWas)
{
    ov::test::IsolatedDesktopHome home;
    const QString program = home.path() + QStringLiteral("/opt/Orvisto 5.0/orvisto32");
    writeFile(program, "#!/bin/sh\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    writeFile(home.configHome() + QStringLiteral("/mimeapps.list"),
              "[Default Applications]\nimage/png=viewer.desktop;\n\n[Added Associations]\nimage/png=viewer.desktop;\n");
    writeFile(home.dataHome() + QStringLiteral("/applications/viewer.desktop"),
              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=image/png;\n");
    const auto before = snapshot(home.path());

    ov::platform::Registry registry{home.path() + QStringLiteral("/registry")};
    ov::test::FakeDialogService dialogs;
    ov::platform::DesktopAssociations desktop;
    ov::test::KeyEchoTexts texts;
    ShellRegistration shell({&registry, &dialogs, &desktop, program, {}});

    ShellRequest request;
    request.checked[7] = true; // PNG
    request.browserEntries = true;
    const ShellOutcome outcome = shell.apply(request, texts, nullptr);
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front().text.toStdString();

    QByteArray out;
    ASSERT_EQ(ov::test::runTool(QStringLiteral("gio"), {QStringLiteral("mime"), QStringLiteral("image/png")}, &out), 0);
    EXPECT_TRUE(out.startsWith("Default application for “image/png”: viewer.desktop")) << out.constData();
    EXPECT_TRUE(out.mid(out.indexOf("Recommended")).contains("orvisto32-view.desktop")) << out.constData();
    QFile launcher(home.dataHome() + QStringLiteral("/applications/orvisto32-launcher.desktop"));
    ASSERT_TRUE(launcher.open(QIODevice::ReadOnly));
    const QByteArray entry = launcher.readAll();
    EXPECT_TRUE(entry.contains("Name=Orvisto 5.0\n"));
    EXPECT_TRUE(entry.contains("Exec=\"" + home.path().toUtf8() + "/opt/Orvisto 5.0/ovlaunch32\"\n")) << entry.constData();

    request.checked[7] = false;
    request.browserEntries = false;
    request.guid = outcome.guid;
    shell.apply(request, texts, nullptr);
    auto after = snapshot(home.path());
    // The store is no desktop file; the desktop's cache is rebuilt by its tool and names us no more.
    const QString cache = QStringLiteral("data/applications/mimeinfo.cache");
    EXPECT_FALSE(after.value(cache).contains("orvisto32")) << after.value(cache).constData();
    for (auto it = after.begin(); it != after.end();)
        it = it.key().startsWith(QStringLiteral("registry/")) || it.key() == cache ? after.erase(it) : std::next(it);
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
}
