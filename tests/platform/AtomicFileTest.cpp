#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Batch outputs: an existing target is kept unless replacing is asked for, a replaced one
// keeps its permissions, and no temporary file stays behind either way.
TEST(WriteFileRenamed, KeepsOrReplacesAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("a.jpg");
    QString error;
    ASSERT_TRUE(ov::platform::writeFileRenamed(target, "first", false, &error)) << error.toStdString();
    EXPECT_FALSE(ov::platform::writeFileRenamed(target, "second", false, &error));
    EXPECT_TRUE(error.contains("exists already"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "first");
    f.close();
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(ov::platform::writeFileRenamed(target, "third", true, &error));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "third");
    EXPECT_EQ(QFileInfo(target).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // A folder where the file should go: refused, the folder untouched.
    QDir(dir.path()).mkdir("b.jpg");
    EXPECT_FALSE(ov::platform::writeFileRenamed(dir.filePath("b.jpg"), "x", true, &error));
    EXPECT_TRUE(QFileInfo(dir.filePath("b.jpg")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({"a.jpg"}));
}

TEST(SameFileOnDisk, FollowsLinksAndNeedsBothFiles)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("a"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(QFile::link(dir.filePath("a"), dir.filePath("link")));
    EXPECT_TRUE(ov::platform::sameFileOnDisk(dir.filePath("a"), dir.filePath("link")));
    EXPECT_TRUE(ov::platform::sameFileOnDisk(dir.filePath("a"), dir.path() + "/./a"));
    EXPECT_FALSE(ov::platform::sameFileOnDisk(dir.filePath("a"), dir.filePath("missing")));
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

namespace {

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(StreamedFile, PiecesAppearOnlyWhenCommittedAndFailuresKeepTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    const auto onlyTheTarget = [&] {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{"shot.png"};
    };
    {
        StreamedFile file(path);
        ASSERT_TRUE(file.open(nullptr));
        EXPECT_TRUE(file.write("first ", 6));
        EXPECT_TRUE(file.write("version", 7));
        EXPECT_FALSE(QFileInfo::exists(path)); // nothing in place before the commit
        QString error;
        ASSERT_TRUE(file.commit(&error)) << error.toStdString();
    }
    EXPECT_EQ(contentOf(path), QByteArray("first version"));
    {
        StreamedFile abandoned(path); // an encoder that gave up half way
        ASSERT_TRUE(abandoned.open(nullptr));
        EXPECT_TRUE(abandoned.write("half", 4));
    }
    EXPECT_EQ(contentOf(path), QByteArray("first version"));
    EXPECT_TRUE(onlyTheTarget());
    {
        const QByteArray big(1 << 20, 'x');
        StreamedFile file(path);
        ASSERT_TRUE(file.open(nullptr));
        {
            ov::test::FileSizeLimit limit(4096);
            EXPECT_FALSE(file.write(big.constData(), std::size_t(big.size())));
            EXPECT_FALSE(file.write("more", 4)); // stays failed
        }
        EXPECT_TRUE(file.writeErrorText().contains(QLatin1String("cannot write"))) << file.writeErrorText().toStdString();
        QString error;
        EXPECT_FALSE(file.commit(&error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
    EXPECT_EQ(contentOf(path), QByteArray("first version"));
    EXPECT_TRUE(onlyTheTarget());
}
