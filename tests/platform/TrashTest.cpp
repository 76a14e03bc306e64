#include "platform/Trash.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFileInfo>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace ov::platform;

namespace {

// The trash in a private data folder for the length of a test.
class TrashTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QByteArray savedData = qgetenv("XDG_DATA_HOME");
    void SetUp() override { qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data"))); }
    void TearDown() override
    {
        if (savedData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedData);
    }
    QString make(const QString &name)
    {
        QDir().mkpath(dir.filePath("files"));
        QFile f(dir.filePath("files/" + name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8());
        return f.fileName();
    }
    QByteArray info(const QString &name)
    {
        QFile f(dir.filePath("data/Trash/info/" + name + ".trashinfo"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// What another program makes of the info file's Path: Python's URL decoder, byte for byte.
QByteArray decodedElsewhere(const QByteArray &value)
{
    QProcess python;
    python.start("python3", {"-c", "import sys,urllib.parse;sys.stdout.buffer.write(urllib.parse.unquote_to_bytes(sys.argv[1]))",
                             QString::fromLatin1(value)});
    python.waitForFinished();
    return python.readAllStandardOutput();
}

} // namespace

TEST_F(TrashTest, TheInfoFileNamesTheOriginalPathPercentEncoded)
{
    const QString path = make("50%41 ä.bmp");
    const QDateTime when(QDate(2026, 12, 14), QTime(16, 50, 7));
    QString error, trashed;
    ASSERT_TRUE(moveToTrash(path, &error, &trashed, when)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(trashed, dir.filePath("data/Trash/files/50%41 ä.bmp"));
    const QByteArray expectedPath = QFile::encodeName(path).toPercentEncoding("/");
    EXPECT_TRUE(expectedPath.contains("50%2541%20%C3%A4.bmp"));
    EXPECT_EQ(info("50%41 ä.bmp"), "[Trash Info]\nPath=" + expectedPath + "\nDeletionDate=2026-12-14T16:50:07\n");
    if (!QStandardPaths::findExecutable("python3").isEmpty())
        EXPECT_EQ(decodedElsewhere(expectedPath), QFile::encodeName(path)) << "restored under its own name";
}

TEST_F(TrashTest, ASecondFileOfTheSameNameGetsItsOwnPlace)
{
    QString error;
    ASSERT_TRUE(moveToTrash(make("a.bmp"), &error));
    ASSERT_TRUE(moveToTrash(make("a.bmp"), &error));
    EXPECT_TRUE(QFile::exists(dir.filePath("data/Trash/files/a.bmp")));
    EXPECT_TRUE(QFile::exists(dir.filePath("data/Trash/files/a.bmp.2")));
    EXPECT_TRUE(info("a.bmp.2").contains("Path="));
}

TEST_F(TrashTest, WhatTheTrashCannotTakeStaysWithAMessage)
{
    QString error;
    EXPECT_FALSE(moveToTrash(dir.filePath("files/gone.bmp"), &error));
    EXPECT_TRUE(error.contains("gone.bmp"));
    QDir().mkpath(dir.filePath("folder"));
    EXPECT_FALSE(moveToTrash(dir.filePath("folder"), &error));
    EXPECT_TRUE(QDir(dir.filePath("folder")).exists());
    EXPECT_TRUE(QDir(dir.filePath("data/Trash/info")).entryList(QDir::Files).isEmpty()) << "no info file left behind";
}

// A file on another file system than the home trash goes to that file system's own trash, with
// its path relative to the file system's top folder. Needs a second writable file system
// (/dev/shm, a RAM disk, on most systems).
TEST_F(TrashTest, AFileOnAnotherFileSystemUsesThatFileSystemsTrash)
{
    struct stat home {}, shm {};
    QDir().mkpath(dir.filePath("data"));
    if (::stat(QFile::encodeName(dir.filePath("data")).constData(), &home) != 0 || ::stat("/dev/shm", &shm) != 0
        || home.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system at /dev/shm";
    const QByteArray own = "/dev/shm/.Trash-" + QByteArray::number(::getuid());
    const bool existed = QFileInfo::exists(QFile::decodeName(own));
    QTemporaryDir there("/dev/shm/orvisto-trash-test-XXXXXX");
    ASSERT_TRUE(there.isValid());
    QFile f(there.filePath("stick photo.bmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString error, trashed;
    ASSERT_TRUE(moveToTrash(f.fileName(), &error, &trashed)) << error.toStdString();
    EXPECT_TRUE(trashed.startsWith(QFile::decodeName(own) + "/files/"));
    QFile info(QFile::decodeName(own) + "/info/" + QFileInfo(trashed).fileName() + ".trashinfo");
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    const QByteArray text = info.readAll();
    const QByteArray relative = QFile::encodeName(f.fileName()).mid(int(strlen("/dev/shm/"))).toPercentEncoding("/");
    EXPECT_TRUE(text.contains("\nPath=" + relative + "\n")) << text.toStdString();
    // Leave /dev/shm as it was.
    QFile::remove(trashed);
    info.remove();
    if (!existed)
        QDir(QFile::decodeName(own)).removeRecursively();
}
