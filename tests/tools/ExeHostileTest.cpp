/*
 * Tests the executable resource reader against hand-built and deliberately broken files. Local
 * helpers produce icon image data, group-icon directories, fixed version blocks and whole 16-bit
 * NE files, while the PE cases start from makeResourceTable and makePe and then corrupt single
 * fields. Every damaged file must either be refused with a non-empty message or parse with the
 * expected icon count, each case within a second. Version blocks are checked through
 * parseVersionBlock and the name and flag accessors of TFileInfo.
 */
#include "ExeFixtures.h"

#include "formats/ByteIo.h"
#include "formats/IcoCodec.h"
#include "tools/ExeResources.h"
#include "tools/FileInfo.h"
#include "tools/ResourceFiles.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace ov::tools;
using namespace ov::test;
using ov::formats::put16;
using ov::formats::put32;
using ov::formats::set16;
using ov::formats::set32;

namespace {

QByteArray iconImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(qRgba(10, 200, 30, 255));
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    // The encoded file holds one image, so skipping its 6-byte header and single 16-byte directory
    // entry leaves the bare image data an icon resource stores.
    return ov::formats::encodeIco(image).mid(22);
}

// Group-icon directory: reserved 0, type 1 and a count, then 14 bytes per entry. Each entry holds
// width, height, colour count, reserved, planes, bit count, a zero byte size and the icon id. Only
// the low byte of each side is stored.
QByteArray group(const QList<std::pair<int, quint16>> &sidesAndIds)
{
    QByteArray g;
    put16(g, 0);
    put16(g, 1);
    put16(g, std::uint32_t(sidesAndIds.size()));
    for (const auto &[side, id] : sidesAndIds) {
        g.append(char(side));
        g.append(char(side));
        g.append(char(0));
        g.append(char(0));
        put16(g, 1);
        put16(g, 32);
        put32(g, 0);
        put16(g, id);
    }
    return g;
}

QByteArray fixedBlock(std::uint32_t type, std::uint32_t subType, std::uint32_t os, std::uint32_t flags, std::uint32_t mask)
{
    QByteArray f;
    // Thirteen dwords in fixed-version order: signature, structure version, file and product
    // versions, mask, flags, OS, type, subtype and a zero date. fileVersionMS is therefore always
    // 0x00070008.
    for (std::uint32_t v : {0xFEEF04BDu, 0x10000u, 0x00070008u, 0x00090002u, 0x00010000u, 0u, mask, flags, os, type, subType, 0u, 0u})
        put32(f, v);
    return f;
}

QByteArray versionResource(bool wide, const QByteArray &fixed)
{
    QByteArray v;
    // The header holds a length, a value length and, only in the wide form, a type word. The
    // 16-character key includes its terminator. Padding to 4 puts the fixed block at 40 in the
    // wide form (6 + 32, padded) and at 20 in the narrow one. The total length is patched in last.
    put16(v, 0);
    put16(v, std::uint32_t(fixed.size()));
    if (wide)
        put16(v, 0);
    for (char c : QByteArray("VS_VERSION_INFO", 16)) {
        if (wide)
            put16(v, std::uint8_t(c));
        else
            v.append(c);
    }
    while (v.size() % 4)
        v.append('\0');
    v.append(fixed);
    set16(v, 0, std::uint32_t(v.size()));
    return v;
}

// A 16-bit NE file laid out by hand: a group icon and its image, and a version block under a
// text name, with the given alignment shift.
QByteArray makeNe(int shift, bool dataPastEnd = false)
{
    const QByteArray icon = iconImage(16);
    const QByteArray grp = group({{16, 1}});
    const QByteArray ver = versionResource(false, fixedBlock(1, 0, 0x10001, 0, 0x3f));
    QByteArray f(0x40, '\0');
    f[0] = 'M';
    f[1] = 'Z';
    set32(f, 0x3c, 0x40);
    QByteArray ne(0x40, '\0');
    ne[0] = 'N';
    ne[1] = 'E';
    f.append(ne);
    // The resource table at 0x80.
    QByteArray table;
    put16(table, std::uint32_t(shift));
    // Blobs are placed in units of 1 << shift with the unit capped at 16 bytes, while offsets are
    // shifted by at most 15.
    const int align = 1 << std::min(shift, 4);
    int dataAt = 0x200;
    QList<QByteArray> blobs;
    auto place = [&](const QByteArray &blob) {
        const int at = dataAt;
        blobs.append(blob);
        // Returns the blob's start and rounds the cursor up to the unit. With shift 4, the 20-byte
        // group starts at 0x200 and the icon at 0x220.
        dataAt += (int(blob.size()) + align - 1) / align * align;
        return at;
    };
    const int grpAt = place(grp), iconAt = place(icon), verAt = place(ver);
    // One type block per resource: type id, count 1 and a reserved dword, then an entry of offset
    // and length in units, flags, name and a reserved dword. Ids with the high bit set are
    // numbers.
    auto type = [&](quint16 id, int at, int size, quint16 name) {
        put16(table, id);
        put16(table, 1);
        put32(table, 0);
        // With dataPastEnd every offset reads as 0x7000, beyond the end of the file.
        put16(table, std::uint32_t((dataPastEnd ? 0x7000 : at) >> std::min(shift, 15)));
        put16(table, std::uint32_t((size + align - 1) / align));
        put16(table, 0x30);
        put16(table, name);
        put32(table, 0);
    };
    type(0x800E, grpAt, int(grp.size()), 0x8001);
    type(0x8003, iconAt, int(icon.size()), 0x8001);
    const qsizetype verEntry = table.size();
    type(0x8010, verAt, int(ver.size()), 0);
    // A zero type id ends the list. The version entry's name field (8 bytes of type header plus 6
    // into the entry) then gets the offset of the length-prefixed string appended next.
    put16(table, 0);
    set16(table, verEntry + 8 + 6, std::uint32_t(table.size())); // the text name "VERSION"
    table.append(char(7));
    table.append("VERSION", 7);
    // NE header words 0x24 and 0x26 give the resource table and the table after it, both relative
    // to the NE header at 0x40; the single zero byte below is that next table.
    set16(f, 0x40 + 0x24, 0x40);
    set16(f, 0x40 + 0x26, std::uint32_t(0x40 + table.size()));
    f.append(table);
    f.append(char(0));
    f.append(QByteArray(0x200 - f.size(), '\0'));
    for (const QByteArray &b : blobs) {
        f.append(b);
        while (f.size() % align)
            f.append('\0');
    }
    return f;
}

bool parse(const QByteArray &bytes, ExeResources *r, QString *error)
{
    // ExeResources keeps pointing into the buffer, so bytes must outlive r.
    return r->parse(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), error);
}

} // namespace

TEST(NeResources, GroupIconsAndTheEightBitVersionBlock)
{
    // Shift 4 gives 16-byte units, the cap in makeNe, so the offsets and the placement agree.
    const QByteArray ne = makeNe(4);
    ExeResources r;
    QString error;
    ASSERT_TRUE(parse(ne, &r, &error)) << qPrintable(error);
    EXPECT_EQ(r.format(), ExeResources::Format::Ne);
    const QList<ResourceEntry> icons = extractItems(r, ExtractKind::Icons);
    ASSERT_EQ(icons.size(), 1);
    QImage cell;
    // The 16-pixel icon, asked for at 32, comes back as a 32 x 32 cell.
    ASSERT_TRUE(decodeItemPicture(r, ExtractKind::Icons, icons[0], 32, &cell, &error)) << qPrintable(error);
    EXPECT_EQ(cell.size(), QSize(32, 32));
    QByteArray ico;
    ASSERT_TRUE(buildIconFile(r, icons[0], &ico, &error)) << qPrintable(error);
    QImage decoded;
    ASSERT_TRUE(ov::formats::decodeIco(ico, &decoded, &error)) << qPrintable(error);
    // The red corner pixel set by iconImage survives the rebuild into an .ico file.
    EXPECT_EQ(decoded.pixel(0, 0), qRgba(255, 0, 0, 255));
    const QList<ResourceEntry> versions = r.entriesOfType(RtVersion);
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(versions[0].name.display(), QStringLiteral("VERSION"));
    FixedVersionInfo info;
    // false selects the 8-bit key form that makeNe writes.
    ASSERT_TRUE(parseVersionBlock(r.bytes(versions[0]), false, &info));
    EXPECT_EQ(info.fileVersionMS, 0x00070008u);
    EXPECT_EQ(info.fileOS, 0x10001u);
}

TEST(HostileExecutables, DamageIsReportedQuicklyAndNothingCrashes)
{
    const QByteArray icon = iconImage(32);
    const QByteArray good = makeResourceTable({{RtIcon, 1, icon}, {RtGroupIcon, 1, group({{32, 1}})}});
    ExeResources check;
    QString error;
    const QByteArray goodFile = makePe(good);
    ASSERT_TRUE(parse(goodFile, &check, &error)) << qPrintable(error);
    // The untouched table must parse and yield one icon, so each failure below comes from its
    // single change.
    ASSERT_EQ(extractItems(check, ExtractKind::Icons).size(), 1);

    auto mutate = [&](auto change) {
        QByteArray t = good;
        change(t);
        return makePe(t);
    };
    QByteArray cyclic = mutate([](QByteArray &t) { set32(t, 16 + 4, 0x80000000u); }); // type 1 points at the root
    // Sets both the named and the numbered entry counts of the root directory to 0xffff.
    QByteArray hugeCount = mutate([](QByteArray &t) { set16(t, 14, 0xffff); set16(t, 12, 0xffff); });
    // The first data entry follows the root (16 + 2 x 8) and two types' directories (2 x 48).
    QByteArray dataPastEnd = mutate([](QByteArray &t) { set32(t, 128, 0x7fffff00u); });
    // Keeps the headers and only the first 40 bytes of the table.
    QByteArray truncated = makePe(good).left(0x200 + 40);
    PeLayout fewDirectories;
    fewDirectories.dataDirectories = 2;
    PeLayout overlapping;
    overlapping.secondSectionOverlaps = true;
    PeLayout plus;
    plus.pe32plus = true;

    // icons is checked only when parsing succeeds. With fewer than 3 data directories the file
    // parses but has no resource directory, so no icons.
    struct Case { const char *what; QByteArray file; bool parses; int icons; };
    const Case cases[] = {
        {"cyclic directories", cyclic, false, 0},
        {"huge counts", hugeCount, false, 0},
        {"offset past the end", dataPastEnd, false, 0},
        {"cut short", truncated, false, 0},
        {"under 3 data directories", makePe(good, fewDirectories), true, 0},
        {"overlapping sections", makePe(good, overlapping), true, 1},
        {"PE32+", makePe(good, plus), true, 1},
        {"NE shift count 16", makeNe(16), false, 0},
        {"NE data past the end", makeNe(4, true), false, 0},
        {"no MZ", QByteArray(100, 'x'), false, 0},
        {"new header past the end", QByteArray("MZ") + QByteArray(62, '\xff'), false, 0},
    };
    // Each case is timed through parsing and extraction; the 1000 ms bound catches endless walks
    // through cycles or huge counts.
    for (const Case &c : cases) {
        QElapsedTimer timer;
        timer.start();
        ExeResources r;
        QString why;
        const bool parsed = parse(c.file, &r, &why);
        EXPECT_EQ(parsed, c.parses) << c.what << ": " << qPrintable(why);
        if (!parsed)
            EXPECT_FALSE(why.isEmpty()) << c.what;
        else
            EXPECT_EQ(extractItems(r, ExtractKind::Icons).size(), c.icons) << c.what;
        EXPECT_LT(timer.elapsed(), 1000) << c.what;
    }
}

TEST(HostileExecutables, GroupsAndImagesThatLie)
{
    // A group naming an image the file lacks, next to one whose PNG is cut off.
    QByteArray png;
    {
        QImage image(256, 256, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QByteArray ico = ov::formats::encodeIco(image);
        png = ico.mid(22, 200); // the PNG header and a little of its data
    }
    // Group 1 names icon 7, which doesn't exist. Group 2 names icon 1, the cut-off PNG, with side
    // byte 0. Group 3 is a 6-byte header claiming 0xffff entries with none following.
    const QByteArray t = makeResourceTable({{RtIcon, 1, png}, {RtGroupIcon, 1, group({{32, 7}})}, {RtGroupIcon, 2, group({{0, 1}})},
                                            {RtGroupIcon, 3, QByteArray("\0\0\1\0\xff\xff", 6)}});
    ExeResources r;
    QString error;
    const QByteArray file = makePe(t); // the reader keeps pointing into it
    ASSERT_TRUE(parse(file, &r, &error)) << qPrintable(error);
    const QList<ResourceEntry> groups = extractItems(r, ExtractKind::Icons);
    // All three groups are listed even though none of them can be drawn.
    ASSERT_EQ(groups.size(), 3);
    QByteArray out;
    QImage cell;
    for (const ResourceEntry &g : groups) {
        error.clear();
        EXPECT_FALSE(decodeItemPicture(r, ExtractKind::Icons, g, 32, &cell, &error)) << g.name.id;
        EXPECT_FALSE(error.isEmpty());
    }
    // groups[0] is group 1, whose image is missing; groups[2] claims entries past its own end.
    EXPECT_FALSE(buildIconFile(r, groups[0], &out, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("lacks"))) << qPrintable(error);
    EXPECT_FALSE(buildIconFile(r, groups[2], &out, &error));
}

TEST(VersionBlock, TablesFlagsAndBounds)
{
    // An empty expected subtype name means the code has no name under that file type; for example,
    // subtype 8 under VFT_APP reads empty.
    struct Case { std::uint32_t type, sub, os; const char *typeName, *subName, *osName; };
    const Case cases[] = {
        {3, 8, 0x40004, "VFT_DRV", "VFT2_DRV_INSTALLABLE", "VOS_NT_WINDOWS32"},
        {4, 3, 0x10001, "VFT_FONT", "VFT2_FONT_TRUETYPE", "VOS_DOS_WINDOWS16"},
        {1, 8, 0x30003, "VFT_APP", "", "VOS_OS232_PM32"},
        {7, 0, 0x00004, "VFT_STATIC_LIB", "", "VOS__WINDOWS32"},
    };
    for (const Case &c : cases) {
        FixedVersionInfo info;
        ASSERT_TRUE(parseVersionBlock(versionResource(true, fixedBlock(c.type, c.sub, c.os, 0, 0)), true, &info));
        TFileInfo fi;
        fi.setVersionBlock(info);
        EXPECT_EQ(fi.FileTypeAsString(), QString::fromLatin1(c.typeName));
        EXPECT_EQ(fi.FileSubTypeAsString(), QString::fromLatin1(c.subName));
        EXPECT_EQ(fi.FileOSAsString(), QString::fromLatin1(c.osName));
    }
    // A code without a name leaves the earlier name; a flag outside the mask reads false.
    TFileInfo fi;
    FixedVersionInfo a;
    // Flags 0x21 hold bits 0x01 and 0x20, and mask 0x01 admits only the first. The second block's
    // type 99 and OS 0x40001 have no names, so the first block's names stay.
    ASSERT_TRUE(parseVersionBlock(versionResource(true, fixedBlock(1, 0, 0x40004, 0x21, 0x01)), true, &a));
    fi.setVersionBlock(a);
    FixedVersionInfo b;
    ASSERT_TRUE(parseVersionBlock(versionResource(true, fixedBlock(99, 0, 0x40001, 0x21, 0x01)), true, &b));
    fi.setVersionBlock(b);
    EXPECT_EQ(fi.FileTypeAsString(), QStringLiteral("VFT_APP"));
    EXPECT_EQ(fi.FileOSAsString(), QStringLiteral("VOS_NT_WINDOWS32"));
    EXPECT_TRUE(fi.IsFlagDebug());
    EXPECT_FALSE(fi.IsFlagSpecialBuild());

    // wLength past the resource, a wrong key, a wrong signature, an NE block read as PE.
    QByteArray longer = versionResource(true, fixedBlock(1, 0, 0, 0, 0));
    // wLength claims 4 bytes more than the block has.
    set16(longer, 0, std::uint32_t(longer.size() + 4));
    QByteArray wrongKey = versionResource(true, fixedBlock(1, 0, 0, 0, 0));
    // In the wide form the key starts at byte 6, so this replaces its first character.
    wrongKey[6] = 'X';
    QByteArray wrongSignature = versionResource(true, fixedBlock(1, 0, 0, 0, 0));
    // The fixed block starts at 40 in the wide form; this overwrites its signature.
    set32(wrongSignature, 40, 0xFEEF04BC);
    FixedVersionInfo out;
    EXPECT_FALSE(parseVersionBlock(longer, true, &out));
    EXPECT_FALSE(parseVersionBlock(wrongKey, true, &out));
    EXPECT_FALSE(parseVersionBlock(wrongSignature, true, &out));
    // A narrow block read as wide is refused.
    EXPECT_FALSE(parseVersionBlock(versionResource(false, fixedBlock(1, 0, 0, 0, 0)), true, &out));
    EXPECT_FALSE(parseVersionBlock(QByteArray(), true, &out));
}

TEST(VersionBlock, OurOwnProgramCarriesItInAnElfNote)
{
    TFileInfo fi;
    fi.setFileName(QStringLiteral(OV_ORVISTO32_PATH));
    ASSERT_TRUE(fi.IsVersionInfo());
    // value() and toUInt() turn a missing part into 0; only the first two parts are compared.
    const QStringList parts = QStringLiteral(OV_VERSION).split(QLatin1Char('.'));
    EXPECT_EQ(fi.MajorFileVersionMS(), parts.value(0).toUInt());
    EXPECT_EQ(fi.MinorFileVersionMS(), parts.value(1).toUInt());
    EXPECT_EQ(fi.FileTypeAsString(), QStringLiteral("VFT_APP"));
    int status = -1;
    const QByteArray notes = runTool(QStringLiteral("readelf"), {QStringLiteral("-n"), QStringLiteral(OV_ORVISTO32_PATH)}, &status);
    // readelf -n lists the ELF notes; the expected owner string must appear among them.
    EXPECT_TRUE(notes.contains("Velantic")) << notes.constData();
}
