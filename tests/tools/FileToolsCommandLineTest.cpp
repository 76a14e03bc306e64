/*
 * Runs the compare, split and join command-line entry points over one table of argument lists and
 * checks each exit status: 0 for success or identical files, 1 for different files or a refusal to
 * replace existing output, and 2 for usage and read errors. The cases run in table order and share
 * the out folder, so the split, join and round-trip cases depend on files written by earlier
 * cases.
 */
#include "tools/FileToolsCommandLine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace ov::tools;

namespace {

// ASSERT_TRUE in a void helper returns only from the helper on failure, so the calling test goes
// on with whatever was written.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QStringList args(std::initializer_list<QString> list) { return QStringList(list); }

} // namespace

TEST(FileToolsCommandLine, ExitStatusTellsWhatHappened)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt")), b = dir.filePath(QStringLiteral("b.txt"));
    writeFile(a, "hello world");
    writeFile(b, "hello world");
    const QString c = dir.filePath(QStringLiteral("c.txt"));
    // c has the same length as a and differs only in its last byte, so the "different" case needs
    // a comparison of content, not of size.
    writeFile(c, "hello worle");
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkdir(out));

    struct Case { const char *what; QStringList arguments; int status; };
    const Case cases[] = {
        {"identical", args({"--compare", a, b}), 0},
        {"different", args({"--compare", a, c}), 1},
        {"unreadable", args({"--compare", a, dir.filePath(QStringLiteral("none"))}), 2},
        {"one file", args({"--compare", a}), 2},
        {"bad size", args({"--split", "ten", a}), 2},
        {"zero size", args({"--split", "0", a}), 2},
        {"unknown option", args({"--split", "4", "--fast", a}), 2},
        {"split", args({"--split", "4", "--out", out, a}), 0},
        {"split again keeps the pieces", args({"--split", "4", "--out", out, a}), 1},
        {"split with consent", args({"--split", "4", "--out", out, "--overwrite", a}), 0},
        {"join without --ext", args({"--join", out + QStringLiteral("/a.001")}), 2},
        {"join", args({"--join", "--ext", "joined", out + QStringLiteral("/a.002")}), 0},
        {"join again keeps the output", args({"--join", "--ext", "joined", out + QStringLiteral("/a.001")}), 1},
        {"join with consent", args({"--join", "--overwrite", "--ext", "joined", out + QStringLiteral("/a.001")}), 0},
        {"compare the round trip", args({"--compare", a, out + QStringLiteral("/a.joined")}), 0},
    };
    // The first argument picks the entry point; anything other than --compare or --split goes to
    // the join command.
    for (const Case &t : cases) {
        const QString first = t.arguments.first();
        int status = -1;
        if (first == QLatin1String("--compare"))
            status = RunCompareCommand(t.arguments);
        else if (first == QLatin1String("--split"))
            status = RunSplitCommand(t.arguments);
        else
            status = RunJoinCommand(t.arguments);
        EXPECT_EQ(status, t.status) << t.what;
    }
    // The 11-byte file split at 4 bytes gives pieces of 4, 4 and 3 bytes, so a.003 holds 3.
    EXPECT_EQ(QFileInfo(out + QStringLiteral("/a.003")).size(), 3);
}
