#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ov::platform;

TEST(AtomicFile, ReplacesTheTargetAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/folder/out.bin"));
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("second"));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub/folder"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{"out.bin"});
}

TEST(AtomicFile, AnAbandonedWriteLeavesTheOldFileUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    ASSERT_TRUE(writeFileAtomically(path, "precious"));
    QString error;
    EXPECT_FALSE(writeFileAtomicallyWith(
        path,
        [](int, QString *e) {
            *e = QStringLiteral("encoder failed");
            return false;
        },
        &error));
    EXPECT_EQ(error, QStringLiteral("encoder failed"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("precious"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.txt"});
}

TEST(AtomicFile, KeepsThePermissionsOfTheReplacedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p"));
    ASSERT_TRUE(writeFileAtomically(path, "a"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(writeFileAtomically(path, "b"));
    const auto perms = QFile::permissions(path);
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST(AtomicFile, ABatchAppearsOnlyWhenCommittedAndLeavesNoTemporaryFiles)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("b")));
    const QStringList targets{dir.filePath(QStringLiteral("one")), dir.filePath(QStringLiteral("b/two"))};
    {
        QFile old(targets[1]);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    std::vector<TemporarySibling> files(2);
    for (int k = 0; k < 2; ++k) {
        QString error;
        ASSERT_TRUE(createTemporarySibling(targets[k], &files[size_t(k)], &error)) << error.toStdString();
        ASSERT_EQ(::write(files[size_t(k)].fd, "new", 3), 3);
    }
    EXPECT_FALSE(QFile::exists(targets[0])) << "nothing visible before the commit";
    QString error;
    EXPECT_EQ(commitTemporarySiblings(files, targets, &error), 2) << error.toStdString();
    for (const QString &t : targets) {
        QFile f(t);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("new"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("b"))).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A rename that fails discards the files after it.
    std::vector<TemporarySibling> more(2);
    const QStringList blocked{dir.filePath(QStringLiteral("three")), dir.filePath(QStringLiteral("missing/four"))};
    ASSERT_TRUE(createTemporarySibling(blocked[0], &more[0], &error));
    ASSERT_TRUE(createTemporarySibling(dir.filePath(QStringLiteral("b/four")), &more[1], &error));
    EXPECT_EQ(commitTemporarySiblings(more, blocked, &error), 1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("b"))).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "the discarded temporary file is gone";
}
