/*
 * Tests the file split, join and compare functions. splitFile cuts a source into numbered pieces
 * named by pieceFileName, joinPieces rebuilds a file from any piece of a set by starting at piece
 * 001, and compareFiles checks two files byte for byte; each call reports through a result struct
 * and an error string. Both writers must refuse to replace an existing file without the consent
 * flag, must not write over the source or a piece, and must leave behind no file with ".tmp-" in
 * its name, which leftovers looks for. The full-disk case runs in a forked child with a small
 * tmpfs.
 */
#include "tools/FileSplit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ov::tools;

namespace {

QByteArray randomBytes(qint64 size, quint32 seed = 7)
{
    // A fixed seed gives the same bytes on every run, so failures repeat; the join test seeds with
    // the piece number so that pieces differ.
    QRandomGenerator gen(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = static_cast<char>(gen.bounded(256));
    return data;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // An ASSERT inside a void helper only leaves the helper, so the calling test goes on after a
    // failed write.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file yields a fixed marker instead of empty bytes, so a missing file never
    // equals an empty expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList leftovers(const QString &folder)
{
    QStringList tmp;
    // Hidden entries are listed too, so a temporary file whose name starts with a dot is still
    // found.
    for (const QString &e : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (e.contains(QLatin1String(".tmp-")))
            tmp << e;
    return tmp;
}

} // namespace

TEST(FileSplitNames, PieceNamesReplaceTheLastExtension)
{
    struct Case { const char *name; qint64 k; const char *piece; };
    // The last extension becomes the piece number padded to three digits; a name without an
    // extension, or with only a leading dot, gets the number appended; past 999 it takes four
    // digits; data.001 as piece 1 keeps its own name, which a safety test below relies on.
    const Case cases[] = {
        {"pic.bmp", 1, "pic.001"},     {"archive.tar.gz", 2, "archive.tar.002"},
        {".bashrc", 1, ".bashrc.001"}, {"noext", 1000, "noext.1000"},
        {"data.001", 1, "data.001"},   {"a b.txt", 42, "a b.042"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pieceFileName(QString::fromUtf8(c.name), c.k), QString::fromUtf8(c.piece)) << c.name;
    // The output takes the piece's base name in the target folder, with the given extension.
    EXPECT_EQ(joinOutputPath(QStringLiteral("/x/pic.003"), QStringLiteral("/out"), QStringLiteral("bmp")),
              QStringLiteral("/out/pic.bmp"));
    // An empty extension leaves no dot, and a root folder does not double the slash.
    EXPECT_EQ(joinOutputPath(QStringLiteral("/x/pic.003"), QStringLiteral("/"), QString()), QStringLiteral("/pic"));
}

TEST(FileSplitRoundTrip, PiecesHaveTheRightSizesAndJoinBackExactly)
{
    struct Case { qint64 size, piece; std::vector<qint64> pieces; };
    // A size that is an exact multiple still gets a last piece of 0 bytes, and an empty source
    // gives one empty piece.
    const Case cases[] = {
        {1200000, 500000, {500000, 500000, 200000}},
        {1000000, 500000, {500000, 500000, 0}},
        {0, 10, {0}},
        {5, 10, {5}},
        {7, 3, {3, 3, 1}},
        {3 * 1024 * 1024 + 17, 1024 * 1024, {1048576, 1048576, 1048576, 17}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        QTemporaryDir dir, out, joined;
        const QString source = dir.filePath(QStringLiteral("source.bin"));
        const QByteArray data = randomBytes(c.size);
        writeFile(source, data);
        SplitResult split;
        QString error;
        ASSERT_TRUE(splitFile(source, out.path(), c.piece, false, &split, &error)) << qPrintable(error);
        ASSERT_EQ(split.pieces.size(), static_cast<qsizetype>(c.pieces.size()));
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            // Pieces are numbered from 1, so index i is piece i + 1.
            EXPECT_EQ(split.pieces[i], QDir(out.path()).filePath(pieceFileName(QStringLiteral("source.bin"), i + 1)));
            EXPECT_EQ(QFileInfo(split.pieces[i]).size(), c.pieces[i]);
        }
        EXPECT_EQ(readFile(source), data) << "the source was touched";
        EXPECT_TRUE(leftovers(out.path()).isEmpty());

        // Joining from any piece starts at 001.
        JoinResult join;
        // Joining from the last piece still starts at 001.
        ASSERT_TRUE(joinPieces(split.pieces.last(), joined.path(), QStringLiteral("bin"), false, &join, &error))
            << qPrintable(error);
        // The output is the piece base name plus "bin", giving source.bin again.
        EXPECT_EQ(join.output, joined.filePath(QStringLiteral("source.bin")));
        EXPECT_EQ(join.bytes, c.size);
        EXPECT_EQ(readFile(join.output), data);
        EXPECT_TRUE(join.warnings.isEmpty()) << qPrintable(join.warnings.join(QLatin1Char('\n')));
        EXPECT_TRUE(leftovers(joined.path()).isEmpty());
    }
}

TEST(FileSplitSafety, ExistingFilesAreReplacedOnlyWithConsent)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("s.dat"));
    writeFile(source, randomBytes(10));
    writeFile(dir.filePath(QStringLiteral("s.002")), "keep me");
    // Ten bytes in pieces of 4 make pieces 001 to 003, and of those only s.002 exists.
    EXPECT_EQ(existingSplitPieces(source, dir.path(), 4), QStringList{dir.filePath(QStringLiteral("s.002"))});
    SplitResult split;
    QString error;
    // Without consent the split fails, names the existing piece and writes nothing, not even
    // s.001.
    EXPECT_FALSE(splitFile(source, dir.path(), 4, false, &split, &error));
    EXPECT_TRUE(error.contains(QLatin1String("s.002"))) << qPrintable(error);
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("s.002"))), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("s.001"))));
    // With consent s.002 is replaced by the 4 bytes of the second piece.
    ASSERT_TRUE(splitFile(source, dir.path(), 4, true, &split, &error)) << qPrintable(error);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("s.002"))).size(), 4);

    // The join output exists: kept without consent, replaced with it.
    writeFile(dir.filePath(QStringLiteral("s.out")), "old");
    JoinResult join;
    // The join output s.out exists, so without consent it is kept.
    EXPECT_FALSE(joinPieces(dir.filePath(QStringLiteral("s.001")), dir.path(), QStringLiteral("out"), false, &join, &error));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("s.out"))), QByteArray("old"));
    ASSERT_TRUE(joinPieces(dir.filePath(QStringLiteral("s.001")), dir.path(), QStringLiteral("out"), true, &join, &error));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("s.out"))), readFile(source));
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
}

TEST(FileSplitSafety, APieceOrTheOutputNeverIsTheSource)
{
    QTemporaryDir dir;
    // "data.001" split into its own folder: its first piece would be itself, even with consent.
    const QString source = dir.filePath(QStringLiteral("data.001"));
    const QByteArray data = randomBytes(100);
    writeFile(source, data);
    SplitResult split;
    QString error;
    // The split is refused even with consent.
    EXPECT_FALSE(splitFile(source, dir.path(), 30, true, &split, &error));
    EXPECT_EQ(readFile(source), data);
    // Through a link to the folder, too.
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path()).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("link"))).constData()), 0);
    // The target folder is reached through a symbolic link, and the source is still recognised.
    EXPECT_FALSE(splitFile(source, dir.filePath(QStringLiteral("link")), 30, true, &split, &error));
    EXPECT_EQ(readFile(source), data);

    // A join whose output would be one of its pieces.
    JoinResult join;
    // The extension "001" would make the output data.001, the first piece.
    EXPECT_FALSE(joinPieces(source, dir.path(), QStringLiteral("001"), true, &join, &error));
    EXPECT_TRUE(error.contains(QLatin1String("one of the pieces"))) << qPrintable(error);
    EXPECT_EQ(readFile(source), data);
}

TEST(FileSplitJoin, StopsAtTheEndOfTheSetAndNamesWhatItLeftOut)
{
    struct Case { const char *what; std::vector<std::pair<int, int>> pieces; qint64 bytes; QStringList leftOut; };
    // Join starts at x.001 although x.002 is passed. A missing x.003 ends the set after 6 bytes
    // and x.004 is reported as left out; a piece shorter than the first, x.002 with 1 byte, is the
    // last one joined, 4 bytes in all; a piece longer than the first is not joined, leaving 3; an
    // empty last piece ends the set without a warning.
    const Case cases[] = {
        {"gap after the second piece", {{1, 3}, {2, 3}, {4, 1}}, 6, {"x.003 is missing", "x.004 was left out"}},
        {"stale piece after the short one", {{1, 3}, {2, 1}, {3, 3}}, 4, {"x.003 was left out"}},
        {"longer piece", {{1, 3}, {2, 5}}, 3, {"x.002 is longer"}},
        {"empty last piece", {{1, 3}, {2, 0}}, 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir, out;
        QByteArray expected;
        for (auto [k, size] : c.pieces) {
            // Seeded by the piece number, so each piece holds different bytes.
            const QByteArray bytes = randomBytes(size, k);
            writeFile(dir.filePath(pieceFileName(QStringLiteral("x"), k)), bytes);
        }
        JoinResult join;
        QString error;
        ASSERT_TRUE(joinPieces(dir.filePath(QStringLiteral("x.002")), out.path(), QStringLiteral("bin"), false, &join,
                               &error)) << qPrintable(error);
        EXPECT_EQ(join.bytes, c.bytes);
        EXPECT_EQ(QFileInfo(join.output).size(), c.bytes);
        // The warnings must come in the listed order, each containing its expected phrase.
        ASSERT_EQ(join.warnings.size(), c.leftOut.size()) << qPrintable(join.warnings.join(QLatin1Char('\n')));
        for (int i = 0; i < c.leftOut.size(); ++i)
            EXPECT_TRUE(join.warnings[i].contains(c.leftOut[i])) << qPrintable(join.warnings[i]);
    }
}

TEST(FileSplitJoin, EmptyExtensionGivesANameWithoutADotAndAMissingFirstPieceFails)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("y.001")), "ab");
    JoinResult join;
    QString error;
    ASSERT_TRUE(joinPieces(dir.filePath(QStringLiteral("y.001")), dir.path(), QString(), false, &join, &error));
    // With no extension the output is plain y.
    EXPECT_EQ(join.output, dir.filePath(QStringLiteral("y")));
    EXPECT_EQ(readFile(join.output), QByteArray("ab"));
    // The set can't start because z.001 is missing, and the error names it.
    EXPECT_FALSE(joinPieces(dir.filePath(QStringLiteral("z.002")), dir.path(), QString(), false, &join, &error));
    EXPECT_TRUE(error.contains(QLatin1String("z.001")));
}

TEST(FileCompare, SizesFirstThenEveryByte)
{
    QTemporaryDir dir;
    // 2 MiB and 5 bytes.
    const QByteArray big = randomBytes(2 * 1024 * 1024 + 5);
    QByteArray lastDiffers = big;
    // Flipping the lowest bit of the last byte, and below the top bit of the first, gives a
    // difference at each end.
    lastDiffers[lastDiffers.size() - 1] = static_cast<char>(lastDiffers.back() ^ 1);
    QByteArray firstDiffers = big;
    firstDiffers[0] = static_cast<char>(firstDiffers[0] ^ 0x80);
    struct Case { const char *what; QByteArray a, b; CompareResult expected; };
    // The "sizes" case differs only in length, by one byte.
    const Case cases[] = {
        {"equal", big, big, CompareResult::Identical},
        {"last byte", big, lastDiffers, CompareResult::Different},
        {"first byte", big, firstDiffers, CompareResult::Different},
        {"sizes", big, big.left(big.size() - 1), CompareResult::Different},
        {"both empty", {}, {}, CompareResult::Identical},
        {"one empty", {}, "a", CompareResult::Different},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir.filePath(QStringLiteral("a")), c.a);
        writeFile(dir.filePath(QStringLiteral("b")), c.b);
        QString error;
        EXPECT_EQ(compareFiles(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b")), &error), c.expected);
    }
    QString error;
    // A missing second file fails, and the error names it.
    EXPECT_EQ(compareFiles(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("missing")), &error),
              CompareResult::Failed);
    EXPECT_TRUE(error.contains(QLatin1String("missing")));
    // A FIFO is refused at once instead of blocking.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // mkfifo creates a named pipe; comparing it must fail instead of waiting on the open.
    EXPECT_EQ(compareFiles(fifo, dir.filePath(QStringLiteral("a")), &error), CompareResult::Failed);
}

// A full disk: a 1 MB tmpfs in a private mount namespace of a child process.
TEST(FileSplitSafety, AFullDiskLeavesNoPiecesAndNoJoinOutput)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("big.bin"));
    const QByteArray data = randomBytes(3 * 1024 * 1024);
    writeFile(source, data);
    const QString small = dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkdir(small));
    // Pieces for the join, on the ordinary disk.
    SplitResult pieces;
    QString error;
    // The pieces for the join are cut before the fork, on the ordinary disk.
    ASSERT_TRUE(splitFile(source, dir.path(), 1024 * 1024, false, &pieces, &error)) << qPrintable(error);

    // Forked so that the mount namespace change stays in the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A plain mount namespace needs privilege; without it, a new user namespace together with
        // one is tried.
        const bool isolated = ::unshare(CLONE_NEWNS) == 0
                              || (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0);
        // Making / private recursively keeps the tmpfs from showing outside the child; a 1 MB
        // tmpfs is then mounted over small. Status 77 tells the parent to skip instead of fail,
        // and _exit leaves the child without running exit handlers.
        if (!isolated || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=1m") != 0)
            ::_exit(77);
        SplitResult split;
        QString why;
        // 3 MiB in 400 KiB pieces can't fit in 1 MB, so the split must fail and report no pieces.
        if (splitFile(source, small, 400 * 1024, false, &split, &why) || !split.pieces.isEmpty())
            ::_exit(1);
        // The message must name a piece file, and piece names start with "big.".
        if (!why.contains(QLatin1String("big.")))
            ::_exit(2);
        JoinResult join;
        // A 3 MiB join output does not fit either.
        if (joinPieces(pieces.pieces.first(), small, QStringLiteral("out"), false, &join, &why))
            ::_exit(3);
        // Both failures must leave the tmpfs empty, temporary files included.
        if (!QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
            ::_exit(4);
        ::_exit(0);
    }
    int status = 0;
    // The child's _exit codes are read back here.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 split succeeded, 2 message, 3 join succeeded, 4 files left";
}
