#include "FormatsTestSupport.h"

#include "formats/ByteIo.h"
#include "formats/Graphic.h"
#include "formats/MetafileCodec.h"
#include "formats/WmfObjectSlots.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <map>
#include <set>

#include <gtest/gtest.h>

using namespace ov::formats;
using namespace ov::formats::test;

namespace {

TEST(Metafile, WmfIsPlaceableWithOneBitmapAndPlaysBackTheSamePixels)
{
    const QImage picture = colourfulImage(37, 21);
    const QByteArray wmf = encodeWmf(picture);
    ByteView v(wmf);
    ASSERT_GT(wmf.size(), 40);
    EXPECT_EQ(v.u32(0), 0x9AC6CDD7u);
    EXPECT_EQ(v.u16(10), 37);
    EXPECT_EQ(v.u16(12), 21);
    std::uint16_t checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= v.u16(2 * i);
    EXPECT_EQ(v.u16(20), checksum);
    EXPECT_EQ(v.u32(22 + 6) * 2, std::uint32_t(wmf.size() - 22)); // size in words

    MetafileInfo info;
    QString error;
    ASSERT_TRUE(inspectMetafile(wmf, &info, &error)) << error.toStdString();
    EXPECT_FALSE(info.enhanced);
    EXPECT_EQ(info.width, 37);
    QImage played;
    ASSERT_TRUE(renderMetafile(wmf, &played, &error)) << error.toStdString();
    EXPECT_EQ(rgbBytes(played), rgbBytes(picture));
}

TEST(Metafile, EmfCarriesTheDescriptionAndPlaysBackTheSamePixels)
{
    const QImage picture = colourfulImage(40, 30);
    const QByteArray emf = encodeEmf(picture, QStringLiteral("Orvisto EMF-Grafik"));
    ByteView v(emf);
    EXPECT_EQ(v.u32(0), 1u);
    EXPECT_EQ(v.u32(40), 0x464D4520u);
    EXPECT_EQ(v.u32(48), std::uint32_t(emf.size()));
    const std::uint32_t n = v.u32(60), off = v.u32(64);
    QString description;
    for (std::uint32_t i = 0; i < n; ++i)
        description += QChar(v.u16(off + 2 * i));
    EXPECT_EQ(description, QString(QChar(0)) + "Orvisto EMF-Grafik" + QChar(0) + QChar(0));

    Metafile meta;
    QString error;
    ASSERT_TRUE(meta.load(emf, &error)) << error.toStdString();
    EXPECT_TRUE(meta.isEnhanced());
    EXPECT_EQ(meta.width(), 40);
    EXPECT_EQ(meta.height(), 30);
    EXPECT_EQ(rgbBytes(meta.toImage()), rgbBytes(picture));
    // Converted to WMF and back to pixels.
    const Metafile wmf = meta.convertedTo(false, &error);
    EXPECT_FALSE(wmf.isEnhanced());
    EXPECT_EQ(rgbBytes(wmf.toImage()), rgbBytes(picture));
}

TEST(Metafile, EverySizeReopensExactly)
{
    const QSize sizes[] = {{1, 1}, {3, 599}, {5, 600}, {2, 601}, {1280, 1024}, {1920, 1080},
                           {2, 4000}, {4000, 2}, {333, 1441}, {1, 32767}};
    for (const QSize &size : sizes) {
        const QImage picture = colourfulImage(size.width(), size.height());
        for (bool enhanced : {false, true}) {
            const QByteArray data = enhanced ? encodeEmf(picture, QStringLiteral("x")) : encodeWmf(picture);
            Metafile meta;
            QString error;
            ASSERT_TRUE(meta.load(data, &error)) << error.toStdString();
            const std::string what = (enhanced ? "EMF " : "WMF ") + std::to_string(size.width()) + "x"
                + std::to_string(size.height());
            EXPECT_EQ(meta.width(), size.width()) << what;
            EXPECT_EQ(meta.height(), size.height()) << what;
            if (meta.width() == size.width() && meta.height() == size.height()
                && qint64(size.width()) * size.height() <= 2'000'000) {
                EXPECT_TRUE(rgbBytes(meta.toImage()) == rgbBytes(picture)) << what << ": the pixels differ";
            }
        }
    }
}

TEST(Metafile, OutsideToolsReadWhatWeWrite)
{
    OV_REQUIRE_TOOL("wmf2svg");
    OV_REQUIRE_TOOL("emf2svg-conv");
    QTemporaryDir dir;
    const QImage picture = colourfulImage(20, 10);
    ASSERT_TRUE(writeAll(dir.filePath("a.wmf"), encodeWmf(picture)));
    ASSERT_TRUE(writeAll(dir.filePath("a.emf"), encodeEmf(picture, "x")));
    QByteArray out;
    EXPECT_EQ(runTool("wmf2svg", {"-o", dir.filePath("w.svg"), dir.filePath("a.wmf")}, &out), 0) << out.toStdString();
    EXPECT_TRUE(readAll(dir.filePath("w.svg")).contains("<image")) << out.toStdString();
    EXPECT_EQ(runTool("emf2svg-conv", {"-i", dir.filePath("a.emf"), "-o", dir.filePath("e.svg")}, &out), 0) << out.toStdString();
    EXPECT_TRUE(readAll(dir.filePath("e.svg")).contains("<image"));
}

// An enhanced metafile as a drawing program writes it: mapping, pen, brush, shapes, text.
class EmfBuilder
{
public:
    void record(std::uint32_t type, const QByteArray &params)
    {
        put32(m_records, type);
        put32(m_records, std::uint32_t(8 + params.size()));
        m_records.append(params);
        ++m_count;
    }
    static QByteArray ints(std::initializer_list<std::int32_t> values)
    {
        QByteArray b;
        for (std::int32_t v : values)
            put32(b, std::uint32_t(v));
        return b;
    }
    QByteArray finish(int w, int h)
    {
        record(14, ints({0, 16, 20}));
        QByteArray header;
        put32(header, 1);
        put32(header, 88);
        header += ints({0, 0, w - 1, h - 1});
        // Frame in 0.01 mm for a 96 dpi device.
        header += ints({0, 0, w * 2540 / 96, h * 2540 / 96});
        put32(header, 0x464D4520);
        put32(header, 0x10000);
        put32(header, std::uint32_t(88 + m_records.size()));
        put32(header, std::uint32_t(m_count + 1));
        put16(header, 4);
        put16(header, 0);
        header += ints({0, 0, 0, 960, 540, 254, 143});
        return header + m_records;
    }

private:
    QByteArray m_records;
    int m_count = 0;
};

TEST(Metafile, PlaysTheCommonDrawingRecords)
{
    EmfBuilder b;
    b.record(17, EmfBuilder::ints({8}));                  // anisotropic mapping
    b.record(9, EmfBuilder::ints({200, 100}));            // window extent: logical units twice the pixels
    b.record(11, EmfBuilder::ints({100, 50}));            // viewport extent
    b.record(38, EmfBuilder::ints({1, 0, 1, 0, 0x0000ff})); // pen 1: solid red
    b.record(39, EmfBuilder::ints({2, 0, 0xff0000, 0}));    // brush 2: solid blue
    b.record(37, EmfBuilder::ints({1}));
    b.record(37, EmfBuilder::ints({2}));
    b.record(43, EmfBuilder::ints({20, 20, 80, 60}));     // rectangle at pixels 10,10 - 40,30
    b.record(37, EmfBuilder::ints({int(0x80000005u)}));   // stock NULL_BRUSH
    b.record(27, EmfBuilder::ints({0, 90}));              // MoveTo
    b.record(54, EmfBuilder::ints({198, 90}));            // LineTo: a red line at pixel row 45
    b.record(30, EmfBuilder::ints({100, 0, 200, 100}));   // clip to the right half
    b.record(39, EmfBuilder::ints({3, 0, 0x00ff00, 0}));  // brush 3: green
    b.record(37, EmfBuilder::ints({3}));
    b.record(38, EmfBuilder::ints({4, 5, 0, 0, 0}));      // pen 4: PS_NULL
    b.record(37, EmfBuilder::ints({4}));
    b.record(43, EmfBuilder::ints({0, 0, 200, 40}));      // clipped: only pixels x >= 50
    const QByteArray emf = b.finish(100, 50);
    QImage played;
    QString error;
    ASSERT_TRUE(renderMetafile(emf, &played, &error)) << error.toStdString();
    ASSERT_EQ(played.size(), QSize(100, 50));
    EXPECT_EQ(played.pixel(25, 20), qRgb(0, 0, 255));   // inside the blue rectangle
    EXPECT_EQ(played.pixel(10, 20), qRgb(255, 0, 0));   // its red border
    EXPECT_EQ(played.pixel(5, 5), qRgb(255, 255, 255)); // background
    EXPECT_EQ(played.pixel(30, 45), qRgb(255, 0, 0));   // the line
    EXPECT_EQ(played.pixel(70, 5), qRgb(0, 255, 0));    // green inside the clip
    EXPECT_EQ(played.pixel(45, 5), qRgb(255, 255, 255)); // green clipped away
}

TEST(Metafile, PlaysWmfShapesAndText)
{
    // Plain WMF (no placeable header) whose window extent gives the size.
    QByteArray records;
    auto rec = [&](int fn, std::initializer_list<int> words) {
        put32(records, std::uint32_t(3 + words.size()));
        put16(records, std::uint32_t(fn));
        for (int w : words)
            put16(records, std::uint32_t(w));
    };
    rec(0x020B, {0, 0});
    rec(0x020C, {40, 60});                   // window extent y=40, x=60
    rec(0x02FC, {0, 0x00ff, 0x0000, 0});     // brush: solid red
    rec(0x012D, {0});
    rec(0x0418, {30, 50, 10, 10});           // ellipse bottom 30, right 50, top 10, left 10
    rec(0x0209, {0x0000, 0x0000});           // text colour black
    rec(0x0521, {2, 'H' | ('i' << 8), 39, 1}); // TextOut "Hi" at 1,39 (top-aligned)
    rec(0x0000, {});
    QByteArray wmf;
    put16(wmf, 1);
    put16(wmf, 9);
    put16(wmf, 0x0300);
    put32(wmf, std::uint32_t((18 + records.size()) / 2));
    put16(wmf, 1);
    put32(wmf, 10);
    put16(wmf, 0);
    wmf += records;
    QImage played;
    QString error;
    ASSERT_TRUE(renderMetafile(wmf, &played, &error)) << error.toStdString();
    EXPECT_EQ(played.size(), QSize(60, 40));
    EXPECT_EQ(played.pixel(30, 20), qRgb(255, 0, 0));
    EXPECT_EQ(played.pixel(2, 2), qRgb(255, 255, 255));
}

// The rule the object table must keep: a new object takes the lowest free index.
class LowestGapModel
{
public:
    explicit LowestGapModel(int capacity) : m_capacity(capacity) {}
    int take()
    {
        int i = 0;
        while (m_used.count(i))
            ++i;
        if (i >= m_capacity)
            return -1;
        m_used.insert(i);
        return i;
    }
    bool release(int i) { return m_used.erase(i) > 0; }

private:
    int m_capacity;
    std::set<int> m_used;
};

// "c" creates (the index it gets follows), "dN" deletes index N.
TEST(WmfObjectSlots, NewObjectsTakeTheLowestFreeIndex)
{
    struct Case
    {
        const char *ops;
        std::vector<int> created; // indices the creates get, in order
    } cases[] = {
        {"c c c", {0, 1, 2}},
        {"c c c d1 c", {0, 1, 2, 1}},
        {"c c c d2 d0 c c c", {0, 1, 2, 0, 2, 3}},
        {"c c c d0 d0 c c", {0, 1, 2, 0, 3}},        // a second delete of a free index does nothing
        {"c d7 d-1 c", {0, 1}},                      // unknown indices do nothing
        {"c c c c c c", {0, 1, 2, 3, -1, -1}},       // four slots: a full table takes no more
        {"c c c c d3 d1 c c c", {0, 1, 2, 3, 1, 3, -1}},
        {"d0 c", {0}},
    };
    for (const Case &c : cases) {
        WmfObjectSlots table(4);
        std::vector<int> got;
        for (const QString &op : QString::fromLatin1(c.ops).split(QLatin1Char(' '))) {
            if (op == QLatin1String("c"))
                got.push_back(table.take());
            else
                table.release(op.mid(1).toInt());
        }
        EXPECT_EQ(got, c.created) << c.ops;
    }
    // A long random run against the plain search for the lowest gap.
    WmfObjectSlots table(300);
    LowestGapModel model(300);
    QRandomGenerator random(42);
    for (int step = 0; step < 20000; ++step) {
        if (random.bounded(3) != 0) {
            ASSERT_EQ(table.take(), model.take()) << "step " << step;
        } else {
            const int i = int(random.bounded(320)) - 10;
            ASSERT_EQ(table.release(i), model.release(i)) << "step " << step;
        }
    }
}

TEST(Metafile, WmfObjectsAreFoundUnderTheIndexTheRuleGivesThem)
{
    // Brushes whose red channel is their creation number, deleted and made in a mixed
    // order; then every index in use paints one cell with its brush.
    const int cells = 12;
    QByteArray records;
    auto rec = [&](int fn, std::initializer_list<int> words) {
        put32(records, std::uint32_t(3 + words.size()));
        put16(records, std::uint32_t(fn));
        for (int w : words)
            put16(records, std::uint32_t(w));
    };
    rec(0x020B, {0, 0});
    rec(0x020C, {8, cells * 8});
    LowestGapModel model(65535);
    std::map<int, int> owner; // index -> creation number
    int created = 0;
    auto create = [&] {
        ++created;
        rec(0x02FC, {0, created, 0, 0}); // solid brush, red = creation number
        owner[model.take()] = created;
    };
    auto remove = [&](int index) {
        rec(0x01F0, {index});
        if (model.release(index))
            owner.erase(index);
    };
    for (int i = 0; i < 8; ++i)
        create();
    remove(3);
    remove(0);
    remove(6);
    create();
    remove(3);
    create();
    create();
    create();
    remove(7);
    create();
    for (const auto &[index, number] : owner) {
        ASSERT_LT(index, cells);
        rec(0x012D, {index});
        rec(0x0418, {8, index * 8 + 8, 0, index * 8}); // an ellipse filling the cell
    }
    rec(0x0000, {});
    QByteArray wmf;
    put16(wmf, 1);
    put16(wmf, 9);
    put16(wmf, 0x0300);
    put32(wmf, std::uint32_t((18 + records.size()) / 2));
    put16(wmf, 1);
    put32(wmf, 10);
    put16(wmf, 0);
    wmf += records;
    QImage played;
    QString error;
    ASSERT_TRUE(renderMetafile(wmf, &played, &error)) << error.toStdString();
    for (const auto &[index, number] : owner)
        EXPECT_EQ(qRed(played.pixel(index * 8 + 4, 4)), number) << "index " << index;
}

TEST(Metafile, AFullWmfObjectTableTakesNoMoreObjects)
{
    // 65,535 objects fill the table; the brushes made after that are not kept, so the
    // last index still holds the last brush that fitted.
    QByteArray records;
    auto rec = [&](int fn, std::initializer_list<int> words) {
        put32(records, std::uint32_t(3 + words.size()));
        put16(records, std::uint32_t(fn));
        for (int w : words)
            put16(records, std::uint32_t(w));
    };
    rec(0x020B, {0, 0});
    rec(0x020C, {8, 8});
    for (int i = 0; i < 65534; ++i)
        rec(0x00F7, {});
    rec(0x02FC, {0, 0x00ff, 0, 0}); // red: index 65534, the last one
    rec(0x02FC, {0, 0xff00, 0, 0}); // green: no room
    rec(0x012D, {65534});
    rec(0x0418, {8, 8, 0, 0});
    rec(0x0000, {});
    QByteArray wmf;
    put16(wmf, 1);
    put16(wmf, 9);
    put16(wmf, 0x0300);
    put32(wmf, std::uint32_t((18 + records.size()) / 2));
    put16(wmf, 65535);
    put32(wmf, 10);
    put16(wmf, 0);
    wmf += records;
    QImage played;
    QString error;
    ASSERT_TRUE(renderMetafile(wmf, &played, &error)) << error.toStdString();
    EXPECT_EQ(played.pixel(4, 4), qRgb(255, 0, 0));
}

TEST(Metafile, RefusesRecordsThatClaimMoreThanTheFile)
{
    QByteArray emf = encodeEmf(colourfulImage(4, 4), "x");
    // The bitmap record's size grows past the end of the file.
    set32(emf, qsizetype(ByteView(emf).u32(4)) + 4, 0x7ffffff0u);
    QImage played;
    QString error;
    EXPECT_FALSE(renderMetafile(emf, &played, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
