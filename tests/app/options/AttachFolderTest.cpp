/*
 * Tests AttachFolder on a temporary program folder. create makes the folder and adds an Attach
 * line to the [Entrys] section of OV5.ini. empty deletes the files inside and returns their count,
 * and remove passes the folder to the trash callback and drops the line. All other ini lines, CRLF
 * endings included, stay as they were.
 */
#include "app/options/AttachFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::app;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(AttachFolder, CreateRemoveAndEmptyKeepTheRestOfTheIniFile)
{
    QTemporaryDir program;
    QStringList trashed;
    // The trash callback records each path and then deletes it.
    AttachFolder attach({program.path(), [&](const QString &p) { return trashed.append(p), QDir(p).removeRecursively(); }});
    const QString ini = program.filePath(QStringLiteral("OV5.ini"));
    write(ini, "[OV_NetGrabber]\r\nAppPath=/opt/net\r\n[Entrys]\r\nBilder=/home/u/Bilder\r\n");

    ASSERT_TRUE(attach.create());
    EXPECT_TRUE(QFileInfo(attach.folder()).isDir());
    EXPECT_EQ(read(ini), "[OV_NetGrabber]\r\nAppPath=/opt/net\r\n[Entrys]\r\nBilder=/home/u/Bilder\r\nAttach=" +
                             attach.folder().toUtf8() + "\r\n");

    write(attach.folder() + QStringLiteral("/a.jpg"), "x");
    write(attach.folder() + QStringLiteral("/.b"), "x");
    QDir().mkpath(attach.folder() + QStringLiteral("/sub"));
    // Both files, the dot file included, are deleted and counted; the subfolder stays.
    EXPECT_EQ(attach.empty(), 2);
    EXPECT_TRUE(QFileInfo(attach.folder() + QStringLiteral("/sub")).isDir());

    ASSERT_TRUE(attach.remove());
    EXPECT_EQ(trashed, QStringList{attach.folder()});
    EXPECT_EQ(read(ini), "[OV_NetGrabber]\r\nAppPath=/opt/net\r\n[Entrys]\r\nBilder=/home/u/Bilder\r\n");
}

TEST(AttachFolder, EmptyingNeverLeavesTheProgramsOwnFolder)
{
    QTemporaryDir program, elsewhere;
    AttachFolder attach({program.path(), {}});
    QDir().mkpath(attach.folder());
    write(elsewhere.filePath(QStringLiteral("precious.txt")), "keep");
    write(program.filePath(QStringLiteral("OV5.ini")), "[Entrys]\nAttach=" + elsewhere.path().toUtf8() + "\n");
    // The ini points Attach elsewhere, yet empty deletes nothing there and returns 0.
    EXPECT_EQ(attach.empty(), 0);
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("precious.txt"))));
}

TEST(AttachFolder, AnUnreadableIniIsNotRewritten)
{
    QTemporaryDir program;
    AttachFolder attach({program.path(), {}});
    // The explicit length keeps all 18 bytes; the file cannot be loaded, so create fails and
    // leaves it byte for byte.
    const QByteArray broken("[Entrys]\nBad=\xff\xfe\n", 18);
    write(attach.iniPath(), broken);
    EXPECT_FALSE(attach.create());
    EXPECT_EQ(read(attach.iniPath()), broken);
}
