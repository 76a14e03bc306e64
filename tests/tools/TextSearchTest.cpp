/*
 * Tests text search at three levels. TextMatcher is fed a byte stream in blocks, reports the line
 * number of each hit through a sink and flushes with finish; it is checked against naiveHits at
 * many block sizes. runTextSearch walks a file or folder and reports hit and error records.
 * TextSearchWorker runs that walk on another thread and hands the records over in batches through
 * signals. The last tests cover record formatting and TextOutputModel, which holds the records for
 * the result pane.
 */
#include "tools/TextMatcher.h"
#include "tools/TextSearch.h"
#include "tools/TextOutputModel.h"
#include "tools/TextSearchWorker.h"
#include "platform/FolderWalk.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ov::tools;

namespace {

// The plain definition: lines split at LF, CR LF and lone CR; in each line every
// non-overlapping occurrence from the left.
std::vector<std::int64_t> naiveHits(const QByteArray &data, QByteArray pattern, bool caseSensitive)
{
    // fold upper-cases only the ASCII letters a to z by subtracting 32, and leaves every other
    // byte unchanged, including bytes above 127.
    auto fold = [&](QByteArray s) {
        if (!caseSensitive)
            for (char &c : s)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 32);
        return s;
    };
    pattern = fold(pattern);
    std::vector<std::int64_t> hits;
    std::int64_t lineNo = 1;
    QByteArray line;
    // flush scans the finished line and starts each new search after the end of the previous hit,
    // so overlaps are not counted: "aaaa" with "aa" gives two hits.
    auto flush = [&] {
        const QByteArray l = fold(line);
        for (qsizetype at = l.indexOf(pattern); at >= 0; at = l.indexOf(pattern, at + pattern.size()))
            hits.push_back(lineNo);
        line.clear();
    };
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            flush();
            ++lineNo;
            // CR followed by LF is a single line end: the LF is skipped, so lineNo grows only
            // once.
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // The last line is flushed even without a closing line end, so a hit at the very end still
    // counts.
    flush();
    return hits;
}

std::vector<std::int64_t> matcherHits(const QByteArray &data, const QByteArray &pattern, bool caseSensitive,
                                      std::size_t blockSize)
{
    TextMatcher m(pattern, caseSensitive);
    std::vector<std::int64_t> hits;
    auto sink = [&](std::int64_t line) { hits.push_back(line); };
    // Each feed gets at most blockSize bytes and the last one the remainder, e.g. 10 bytes in
    // blocks of 4 go as 4, 4 and 2; finish then reports any hit still pending in the matcher.
    for (qsizetype at = 0; at < data.size(); at += static_cast<qsizetype>(blockSize))
        m.feed(data.constData() + at, std::min<std::size_t>(blockSize, data.size() - at), sink);
    m.finish(sink);
    return hits;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

std::vector<TextSearchRecord> search(const TextSearchRequest &request)
{
    std::vector<TextSearchRecord> records;
    runTextSearch(request, [&](const TextSearchRecord &r) { records.push_back(r); });
    return records;
}

} // namespace

TEST(TextMatcher, AgreesWithTheNaiveDefinitionAtEveryBlockSize)
{
    struct Case { const char *what; QByteArray data; QByteArray pattern; bool caseSensitive; };
    const Case cases[] = {
        {"two hits in a line", "abc abc\nabc", "abc", true},
        {"doubled first letter", "xaaab aab\r\naab", "aab", true},
        {"overlap is not counted twice", "aaaa\raaa", "aa", true},
        {"CR only", "one\rtwo x\rthree x", "x", true},
        {"CR LF", "one\r\ntwo x\r\n\r\nx", "x", true},
        {"LF only", "x\nx\n\nx\n", "x", true},
        {"never across a line end", "ab\ncd ab\r\ncd", "b\nc", true},
        {"case folded", "Hello HELLO hello hElLo", "hello", false},
        {"case kept", "Hello HELLO hello", "hello", true},
        {"umlauts as they stand", "\xc3\xa4 \xc3\x84", "\xc3\xa4", false},
        {"binary", QByteArray("\0\x01needle\0needle\xff", 17), "needle", true},
        {"pattern at the very end", "xyz needle", "needle", true},
    };
    for (const Case &c : cases)
        for (std::size_t block : {1u, 2u, 3u, 5u, 7u, 64u, 4096u}) {
            // Small blocks split patterns and CR LF pairs across feed calls, so agreement needs
            // the matcher to carry partial matches and a trailing CR into the next block.
            SCOPED_TRACE(testing::Message() << c.what << " block " << block);
            EXPECT_EQ(matcherHits(c.data, c.pattern, c.caseSensitive, block),
                      naiveHits(c.data, c.pattern, c.caseSensitive));
        }
}

TEST(TextMatcher, RandomTextWithFewLettersAndAllLineEnds)
{
    // The fixed seed makes every run draw the same 200 texts; 'a' appears twice in the alphabet,
    // so runs of a's, which force restarts after a partial "aab", are common.
    QRandomGenerator gen(11);
    const char alphabet[] = {'a', 'a', 'b', 'A', '\n', '\r', 'c'};
    for (int round = 0; round < 200; ++round) {
        QByteArray data;
        for (int i = 0, n = gen.bounded(300); i < n; ++i)
            data += alphabet[gen.bounded(7)];
        // The pattern is "a", "aa" or "aab"; a failure prints the data in hex so control bytes
        // stay visible.
        const QByteArray pattern = QByteArray("aab").left(1 + gen.bounded(3));
        const bool cs = gen.bounded(2) == 0;
        for (std::size_t block : {1u, 3u, 17u, 1000u})
            ASSERT_EQ(matcherHits(data, pattern, cs, block), naiveHits(data, pattern, cs))
                << data.toHex().constData() << " " << pattern.constData() << " block " << block;
    }
}

// Folding works on many bytes at once: only 'a' to 'z' change, never the bytes beside the
// alphabet nor bytes above 127 whose low seven bits spell a letter.
TEST(TextMatcher, FoldingChangesOnlyAsciiLetters)
{
    // Each pattern letter is tried next to the ASCII neighbours of the letter ranges, '@', '[',
    // '`' and '{', which must never fold into letters.
    for (char p : {'A', 'Z', 'a', 'z', '@', '[', '`', '{'}) {
        for (int v = 0; v < 256; ++v) {
            // CR and LF are left out so each data string stays a single line.
            if (v == '\n' || v == '\r')
                continue;
            // 19 copies of the byte under test sit between fixed x and y bytes, giving one data
            // string per byte value.
            const QByteArray data = QByteArray(5, 'x') + QByteArray(19, char(v)) + QByteArray(3, 'y');
            ASSERT_EQ(matcherHits(data, QByteArray(1, p), false, 1000), naiveHits(data, QByteArray(1, p), false))
                << "pattern " << p << " byte " << v;
        }
    }
}

TEST(TextSearch, FindsUtf16AndWindows1252Text)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("Grüße");
    // Both UTF-16 files start with their byte order mark, then store each code unit low byte first
    // (le) or high byte first (be).
    QByteArray le("\xff\xfe", 2), be("\xfe\xff", 2);
    const QString content = QStringLiteral("eins\r\nzwei Grüße\r\n");
    for (QChar c : content) {
        le += static_cast<char>(c.unicode() & 0xff);
        le += static_cast<char>(c.unicode() >> 8);
        be += static_cast<char>(c.unicode() >> 8);
        be += static_cast<char>(c.unicode() & 0xff);
    }
    writeFile(dir.filePath(QStringLiteral("le.txt")), le);
    writeFile(dir.filePath(QStringLiteral("be.txt")), be);
    writeFile(dir.filePath(QStringLiteral("cp.txt")), "a\nb\nGr\xfc\xdf" "e");
    writeFile(dir.filePath(QStringLiteral("utf8.txt")), "Gr\xc3\xbc\xc3\x9f" "e");
    writeFile(dir.filePath(QStringLiteral("none.txt")), "Grusse");
    std::map<QString, std::int64_t> lines;
    for (const TextSearchRecord &r : search({text, true, false, dir.path(), false})) {
        ASSERT_FALSE(r.isError) << qPrintable(r.displayLine());
        // Each file has one hit, so mapping file names to line numbers checks both which files
        // matched and where.
        lines[QFileInfo(r.shownPath()).fileName()] = r.line;
    }
    const std::map<QString, std::int64_t> expected{
        {QStringLiteral("le.txt"), 2}, {QStringLiteral("be.txt"), 2},
        {QStringLiteral("cp.txt"), 3}, {QStringLiteral("utf8.txt"), 1}};
    EXPECT_EQ(lines, expected);
}

TEST(TextSearch, WalksLoopsFifosDanglingLinksAndOddNames)
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("a/b"))));
    writeFile(dir.filePath(QStringLiteral("a/b/deep.txt")), "x needle");
    writeFile(dir.filePath(QStringLiteral("top.txt")), "needle\nneedle");
    ASSERT_EQ(::symlink("..", (root + "/a/b/loop").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", (root + "/dangling").constData()), 0);
    ASSERT_EQ(::mkfifo((root + "/fifo").constData(), 0600), 0);
    // The name holds a byte that is not valid UTF-8, so the file is created through fopen with the
    // raw bytes.
    const QByteArray odd = root + "/odd\xff name.txt";
    {
        FILE *raw = std::fopen(odd.constData(), "wb");
        ASSERT_NE(raw, nullptr);
        std::fputs("needle", raw);
        std::fclose(raw);
    }
    std::multiset<QByteArray> found;
    // The guard removes the odd-named file when the test ends.
    const auto removeOdd = qScopeGuard([&] { ::unlink(odd.constData()); });
    for (const TextSearchRecord &r : search({QStringLiteral("NEEDLE"), false, false, dir.path(), true})) {
        EXPECT_FALSE(r.isError) << qPrintable(r.displayLine());
        // Records carry the path as raw bytes, which lets the odd name be matched exactly.
        found.insert(r.path + ":" + QByteArray::number(static_cast<qlonglong>(r.line)));
    }
    const std::multiset<QByteArray> expected{root + "/a/b/deep.txt:1", root + "/top.txt:1", root + "/top.txt:2",
                                             odd + ":1"};
    EXPECT_EQ(found, expected);

    // Without subfolders only the top folder; a single file on its own.
    EXPECT_EQ(search({QStringLiteral("needle"), true, false, dir.path(), false}).size(), 3u);
    EXPECT_EQ(search({QStringLiteral("needle"), true, true, dir.filePath(QStringLiteral("top.txt")), false}).size(), 2u);
    // A missing place yields one error record rather than an empty result.
    const auto missing = search({QStringLiteral("needle"), true, false, dir.filePath(QStringLiteral("gone")), false});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_TRUE(missing[0].isError);
    EXPECT_TRUE(missing[0].displayLine().startsWith(QLatin1String("Fehler: ")));
}

TEST(TextSearch, UnreadableFolderGivesAnErrorAndTheWalkGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("closed"))));
    writeFile(dir.filePath(QStringLiteral("open.txt")), "needle");
    const QByteArray root = QFile::encodeName(dir.path());
    // The closed folder gets mode 0, so the walk sees one readable file and one folder it cannot
    // open.
    ASSERT_EQ(::chmod(root.constData(), 0755), 0);
    ASSERT_EQ(::chmod((root + "/open.txt").constData(), 0644), 0);
    ASSERT_EQ(::chmod((root + "/closed").constData(), 0), 0);
    // Root reads every folder: the search then runs as an ordinary user in a child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A child running as root switches its group id before its user id, since it could no
        // longer change the group afterwards; exit code 99 marks a failed switch.
        if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(99);
        // The exit code packs the counts as errors times ten plus hits; _exit skips the exit
        // handlers the child inherited from the test process.
        int errors = 0, hits = 0;
        runTextSearch({QStringLiteral("needle"), true, false, dir.path(), true},
                      [&](const TextSearchRecord &r) { (r.isError ? errors : hits)++; });
        ::_exit(errors * 10 + hits);
    }
    int status = 0;
    // Waits for the child, then gives the closed folder its permissions back so the temporary
    // folder can be deleted.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod((root + "/closed").constData(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 11) << "one error line and one hit";
}

TEST(TextSearchWorker, HandsAllRecordsOverInBatchesInOrder)
{
    QTemporaryDir dir;
    QByteArray many;
    for (int i = 0; i < 4500; ++i)
        many += "needle\n";
    // 4500 one-hit lines give enough records for several batches; the receiver checks each batch's
    // size and that line numbers arrive as 1 to 4500.
    writeFile(dir.filePath(QStringLiteral("many.txt")), many);
    TextSearchWorker worker;
    std::vector<std::int64_t> lines;
    int batches = 0;
    bool done = false;
    QObject::connect(&worker, &TextSearchWorker::recordsFound, [&](const QList<TextSearchRecord> &batch) {
        EXPECT_LE(batch.size(), TextSearchWorker::kBatchRecords);
        ++batches;
        for (const auto &r : batch)
            lines.push_back(r.line);
    });
    QObject::connect(&worker, &TextSearchWorker::finished, [&](bool stopped, bool placeRead) {
        EXPECT_FALSE(stopped);
        EXPECT_TRUE(placeRead);
        done = true;
    });
    // While a search runs, a second start is refused.
    ASSERT_TRUE(worker.start({QStringLiteral("needle"), true, false, dir.path(), false}));
    EXPECT_FALSE(worker.start({QStringLiteral("needle"), true, false, dir.path(), false})) << "one search at a time";
    QElapsedTimer t;
    t.start();
    // Batches and the end signal arrive through the event loop, so the loop pumps events until
    // finished is seen or 20 seconds pass.
    while (!done && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(done);
    ASSERT_EQ(lines.size(), 4500u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], static_cast<std::int64_t>(i + 1));
    EXPECT_GE(batches, 5);
}

TEST(TextSearchWorker, DestroyingARunningSearchStopsAndJoinsIt)
{
    QTemporaryDir dir;
    QByteArray many;
    for (int i = 0; i < 200000; ++i)
        many += "needle\n";
    // Five files of 200000 lines give a million hits, and no batch is ever taken, so the worker is
    // still busy when it is destroyed.
    for (int f = 0; f < 5; ++f)
        writeFile(dir.filePath(QStringLiteral("f%1.txt").arg(f)), many);
    auto worker = std::make_unique<TextSearchWorker>();
    ASSERT_TRUE(worker->start({QStringLiteral("needle"), true, false, dir.path(), false}));
    QThread::msleep(20);
    QElapsedTimer t;
    t.start();
    worker.reset(); // nobody takes the batches: the worker waits for a slot until stopped
    // Destruction must stop the search and join its thread within five seconds.
    EXPECT_LT(t.elapsed(), 5000);
}

TEST(TextSearch, RecordLinesFollowThePaneFormat)
{
    // joinPath adds no second slash after the root folder.
    EXPECT_EQ(ov::platform::joinPath("/", "etc"), QByteArray("/etc"));
    EXPECT_EQ(ov::platform::joinPath("/etc", "x"), QByteArray("/etc/x"));
    // A hit reads "path = Zeile n"; an error names the message and the file.
    EXPECT_EQ((TextSearchRecord{"/etc/x", false, 3, {}}).displayLine(), QStringLiteral("/etc/x = Zeile 3"));
    EXPECT_EQ((TextSearchRecord{"/f", true, 0, QStringLiteral("Permission denied")}).displayLine(),
              QStringLiteral("Fehler: Permission denied beim Durchsuchen der Datei /f"));
}

TEST(TextOutputModel, RowsKeepTheirRealPathsAndCountHits)
{
    ov::tools::TextOutputModel model;
    int inserted = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    // The path contains " = " and a byte that is not valid UTF-8; recordAt still returns the raw
    // bytes, while the display text shows the replacement character.
    const QByteArray odd("/tmp/a = b\xff.txt");
    model.appendBatch({{odd, false, 4, QStringLiteral("x")},
                       {"/tmp/locked", true, 0, QStringLiteral("Permission denied")},
                       {"/tmp/c", false, 1, QStringLiteral("x")}});
    // Three records appended together raise rowsInserted only once.
    EXPECT_EQ(inserted, 1) << "one insertion per batch";
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.recordAt(0)->path, odd);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(),
              QString::fromUtf8("/tmp/a = b\xef\xbf\xbd.txt = Zeile 4"));
    // hitCount counts only the records that are not errors: two of the three.
    EXPECT_EQ(model.hitCount(), 2);
    // An index past the last row gives nullptr.
    EXPECT_EQ(model.recordAt(3), nullptr);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.hitCount(), 0);
}
