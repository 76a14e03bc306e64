/*
 * Checks the resource reader against the binaries built by the fixture script: programs and
 * libraries in 32- and 64-bit form carrying the same resources. Listings are compared with
 * wrestool's, and extracted icons, bitmaps and cursors with the files compiled in. Cells are
 * compared with reference pictures, and version blocks with the values the binaries were built
 * with. Icon-entry choice and batch file names are tested without the binaries, and MingwFixture
 * stops a test when they could not be built.
 */
#include "ExeFixtures.h"

#include "formats/IcoCodec.h"
#include "tools/ExeResources.h"
#include "tools/FileInfo.h"
#include "tools/ResourceFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ov::tools;
using namespace ov::test;

namespace {

// The expected format of each binary follows from whether its name contains "64".
const char *const kBinaries[] = {"app64.exe", "app32.exe", "lib64.dll", "lib32.dll"};

class MingwFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        dir = exeFixtureDir(&error);
        // exeFixtureDir builds the folder once per program, so the first test pays for the build
        // and every later one gets the same path or error.
        ASSERT_FALSE(dir.isEmpty()) << qPrintable(error);
    }
    QString path(const char *name) const { return QDir(dir).filePath(QString::fromLatin1(name)); }
    QString dir;
};

// One "type name size" line per entry in the order entries() returns them, the same form as
// wrestoolListing.
QString listing(const ExeResources &r)
{
    QStringList lines;
    for (const ResourceEntry &e : r.entries())
        lines << QStringLiteral("%1 %2 %3").arg(e.type).arg(e.name.display()).arg(e.size);
    return lines.join(QLatin1Char('\n'));
}

// wrestool's listing in the same form (its offsets are addresses in memory, not in the file;
// that the bytes are found right shows in the extraction tests).
QString wrestoolListing(const QString &file)
{
    QStringList lines;
    const QString out = QString::fromLocal8Bit(runTool(QStringLiteral("wrestool"), {QStringLiteral("-l"), file}));
    // Captures type, name without quotes and size; lines that don't match, such as headers, are
    // dropped.
    static const QRegularExpression line(QStringLiteral("--type=(\\d+) --name='?([^' ]+)'? .* size=(\\d+)"));
    for (const QString &l : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto m = line.match(l);
        if (m.hasMatch())
            lines << QStringLiteral("%1 %2 %3").arg(m.captured(1), m.captured(2), m.captured(3));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TEST_F(MingwFixture, ListingMatchesAnIndependentReaderInStoredOrder)
{
    for (const char *name : kBinaries) {
        SCOPED_TRACE(name);
        ExeResources r;
        QString error;
        ASSERT_TRUE(r.open(path(name), &error)) << qPrintable(error);
        EXPECT_EQ(r.format(), QByteArray(name).contains("64") ? ExeResources::Format::Pe32Plus : ExeResources::Format::Pe32);
        // Compared as std::string so a mismatch prints both listings in full.
        EXPECT_EQ(listing(r).toStdString(), wrestoolListing(path(name)).toStdString());
        // The shell's numbering: the named group first, then the numbers ascending.
        QStringList groups;
        for (const ResourceEntry &g : extractItems(r, ExtractKind::Icons))
            groups << g.name.display();
        EXPECT_EQ(groups, QStringList({"NAMEDICON", "1", "5", "100"}));
    }
}

TEST_F(MingwFixture, ExtractedFilesAreTheFilesThatWentIn)
{
    const QByteArray multi = readAll(path("multi.ico")), small = readAll(path("small.ico"));
    for (const char *name : kBinaries) {
        SCOPED_TRACE(name);
        ExeResources r;
        QString error;
        ASSERT_TRUE(r.open(path(name), &error)) << qPrintable(error);
        const QList<ResourceEntry> icons = extractItems(r, ExtractKind::Icons);
        ASSERT_EQ(icons.size(), 4);
        // Group order is NAMEDICON, 1, 5, 100, so small.ico and multi.ico alternate.
        const QByteArray expected[] = {small, multi, small, multi};
        for (int k = 0; k < 4; ++k) {
            QByteArray ico;
            ASSERT_TRUE(buildIconFile(r, icons[k], &ico, &error)) << qPrintable(error);
            EXPECT_EQ(ico, expected[k]) << "icon " << k;
        }
        const QList<ResourceEntry> bitmaps = extractItems(r, ExtractKind::Bitmaps);
        ASSERT_EQ(bitmaps.size(), 2);
        QByteArray bmp;
        // Bitmap resources lack the file header, which buildBitmapFile adds. The result must equal
        // b24.bmp for the first bitmap and b1.bmp for the second, byte for byte.
        ASSERT_TRUE(buildBitmapFile(r.bytes(bitmaps[0]), &bmp, &error));
        EXPECT_EQ(bmp, readAll(path("b24.bmp")));
        ASSERT_TRUE(buildBitmapFile(r.bytes(bitmaps[1]), &bmp, &error));
        EXPECT_EQ(bmp, readAll(path("b1.bmp")));
    }
}

TEST_F(MingwFixture, CursorsKeepTheirHotSpotsAndPixels)
{
    ExeResources r;
    QString error;
    ASSERT_TRUE(r.open(path("app32.exe"), &error)) << qPrintable(error);
    const QList<ResourceEntry> cursors = extractItems(r, ExtractKind::Cursors);
    ASSERT_EQ(cursors.size(), 1);
    QByteArray cur;
    ASSERT_TRUE(buildCursorFile(r, cursors[0], &cur, &error)) << qPrintable(error);
    QTemporaryDir tmp;
    // The cursor is written to disk because icotool lists files.
    const QString written = tmp.filePath(QStringLiteral("out.cur"));
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cur);
    f.close();
    const QString original = path("arrow.cur");
    auto list = [](const QString &file) {
        return runTool(QStringLiteral("icotool"), {QStringLiteral("-l"), file});
    };
    // Identical icotool listings show the rebuilt directory matches the original. Below, 6 + 2 x
    // 16 skips the header and two 16-byte entries, so the bytes after them are the cursor images.
    EXPECT_EQ(list(written), list(original));
    EXPECT_TRUE(list(written).contains("--hotspot-x=3 --hotspot-y=9"));
    // The images themselves are the ones that went in.
    EXPECT_EQ(cur.mid(6 + 2 * 16), readAll(original).mid(6 + 2 * 16));
}

TEST_F(MingwFixture, CellsShowTheEntryBestForTheirSize)
{
    ExeResources r;
    QString error;
    ASSERT_TRUE(r.open(path("lib64.dll"), &error)) << qPrintable(error);
    const QList<ResourceEntry> icons = extractItems(r, ExtractKind::Icons);
    QImage cell;
    // icons[1] is group 1, which holds multi.ico.
    ASSERT_TRUE(decodeItemPicture(r, ExtractKind::Icons, icons[1], 32, &cell, &error)) << qPrintable(error);
    // The 8-bit 32 x 32 entry of multi.ico shows the picture it was made from.
    const QImage reference(path("p32.png"));
    ASSERT_EQ(cell.size(), QSize(32, 32));
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            differing += (cell.pixel(x, y) | 0xff000000u) != (reference.pixel(x, y) | 0xff000000u);
    EXPECT_EQ(differing, 0);
    // Every cell decodes; bitmaps show at their own size.
    for (const ResourceEntry &e : icons)
        EXPECT_TRUE(decodeItemPicture(r, ExtractKind::Icons, e, 32, &cell, &error)) << qPrintable(error);
    ASSERT_TRUE(decodeItemPicture(r, ExtractKind::Bitmaps, extractItems(r, ExtractKind::Bitmaps)[0], 32, &cell, &error));
    // The first bitmap is shown at 40 x 30, not scaled to the requested 32.
    EXPECT_EQ(cell.size(), QSize(40, 30));
}

TEST(IconEntryChoice, ExactThenDeepestElseNearestLarger)
{
    using ov::formats::IconEntrySize;
    struct Case { const char *what; QList<IconEntrySize> entries; int expected; };
    // Entries are {width, height, bits} asked for at 32; expected is the chosen index, -1 when
    // there is none.
    const Case cases[] = {
        {"exact size wins", {{48, 48, 32}, {32, 32, 4}, {16, 16, 32}}, 1},
        {"deepest of the exact ones", {{32, 32, 4}, {32, 32, 32}, {32, 32, 8}}, 1},
        {"nearest larger", {{256, 256, 32}, {48, 48, 8}, {16, 16, 32}}, 1},
        {"largest smaller when nothing is larger", {{16, 16, 32}, {24, 24, 4}}, 1},
        {"empty", {}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ov::formats::bestIconEntry(c.entries, 32), c.expected) << c.what;
}

TEST_F(MingwFixture, BatchWritesNumberedFilesAndKeepsExistingOnes)
{
    ExeResources r;
    QString error;
    ASSERT_TRUE(r.open(path("app64.exe"), &error)) << qPrintable(error);
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("new/folder"));
    // The target folder doesn't exist yet, and extractAll creates it. Names are the prefix, an
    // index from 0 and the kind's extension.
    BatchResult result = extractAll(r, ExtractKind::Icons, out, QStringLiteral("icon"), false);
    EXPECT_EQ(result.written, 4);
    EXPECT_TRUE(result.failures.isEmpty()) << qPrintable(result.failures.join(QLatin1Char('\n')));
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("icon%1.ico").arg(k))));
    EXPECT_EQ(readAll(QDir(out).filePath(QStringLiteral("icon1.ico"))), readAll(path("multi.ico")));
    // No temporary files are left beside them.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 4);

    QFile keep(QDir(out).filePath(QStringLiteral("icon0.ico")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    // Without overwrite, all four files count as existing and the hand-written icon0.ico is kept.
    result = extractAll(r, ExtractKind::Icons, out, QStringLiteral("icon"), false);
    EXPECT_EQ(result.existing.size(), 4);
    EXPECT_EQ(readAll(keep.fileName()), QByteArray("mine"));
    // With overwrite, icon0.ico is replaced by the first group's icon, small.ico.
    result = extractAll(r, ExtractKind::Icons, out, QStringLiteral("icon"), true);
    EXPECT_EQ(result.written, 4);
    EXPECT_EQ(readAll(keep.fileName()), readAll(path("small.ico")));

    // Cursors go into the same folder under their own prefix and .cur extension.
    result = extractAll(r, ExtractKind::Cursors, out, QStringLiteral("c"), false);
    EXPECT_EQ(result.written, 1);
    EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("c0.cur"))));
}

TEST(BatchName, EmptyOrWithAFolderIsRefused)
{
    EXPECT_TRUE(batchNameUsable(QStringLiteral("icon")));
    // Empty names, blank names and names with a folder part are refused.
    EXPECT_FALSE(batchNameUsable(QString()));
    EXPECT_FALSE(batchNameUsable(QStringLiteral("  ")));
    EXPECT_FALSE(batchNameUsable(QStringLiteral("../x")));
    // Folder, name, index and .bmp are joined with a slash.
    EXPECT_EQ(batchFileName(QStringLiteral("/t"), QStringLiteral("n"), 12, ExtractKind::Bitmaps), QStringLiteral("/t/n12.bmp"));
}

TEST_F(MingwFixture, VersionBlocksOfProgramsAndLibraries)
{
    for (const char *name : kBinaries) {
        SCOPED_TRACE(name);
        TFileInfo info;
        info.setFileName(path(name));
        ASSERT_TRUE(info.IsVersionInfo());
        EXPECT_EQ(info.fileVersionText(), QStringLiteral("1.2.3.4"));
        EXPECT_EQ(info.MajorProductVersionMS(), 5u);
        EXPECT_EQ(info.MinorProductVersionLS(), 8u);
        EXPECT_EQ(info.FileOSAsString(), QStringLiteral("VOS_NT_WINDOWS32"));
        const bool dll = QByteArray(name).endsWith(".dll");
        EXPECT_EQ(info.FileTypeAsString(), dll ? QStringLiteral("VFT_DLL") : QStringLiteral("VFT_APP"));
        // Flags 0x4b under mask 0x3f: debug, pre-release and private build; 0x40 is not valid.
        EXPECT_TRUE(info.IsFlagDebug());
        EXPECT_TRUE(info.IsFlagPreRelease());
        EXPECT_TRUE(info.IsFlagPrivateBuild());
        EXPECT_FALSE(info.IsFlagPatched());
        // FileFlags returns the raw flags with the mask not applied.
        EXPECT_EQ(info.FileFlags(), 0x4bu);
    }
    // A text file resets everything.
    TFileInfo info;
    info.setFileName(path("app64.exe"));
    // Loading a file without a version block after one with a block must clear the earlier values.
    info.setFileName(path("fixture.rc"));
    EXPECT_FALSE(info.IsVersionInfo());
    EXPECT_EQ(info.MajorFileVersionMS(), 0u);
    EXPECT_EQ(info.FileFlags(), 0u);
}
