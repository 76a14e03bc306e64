#include "document/AnnotationCommands.h"

#include "FakeDialogService.h"

#include "app/commands/CommandSet.h"
#include "document/Document.h"
#include "document/Annotations.h"
#include "document/PictureView.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace ov::document;
using ov::formats::PixelFormat;

namespace {

QImage filled(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// The smallest rectangle holding every pixel that differs between the two pictures.
QRect changedArea(const QImage &a, const QImage &b)
{
    QRect area;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

class AnnotationCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&m_doc, &TDocument::pictureChanged, &m_view, [this] { m_view.setPicture(m_doc.image()); });
        setPicture(filled(200, 200, qRgb(90, 140, 200)));
        m_view.resize(300, 300);
        m_view.show();
        QCoreApplication::processEvents();
        AnnotationCommands::Services s;
        s.document = &m_doc;
        s.view = &m_view;
        s.dialogs = &m_dialogs;
        s.parent = &m_window;
        s.options = [this] { return m_options; };
        s.askBorder = [this] { return m_border; };
        s.askNumbering = [this] { return m_numbering; };
        s.pointerInPicture = [this] { return m_pointer; };
        s.pointerImage = [this] { return m_pointerImage; };
        s.movePointer = [this](QPoint d) { m_pointer += d; };
        s.askPointer = [this] { return m_askedPointer; };
        m_notes = std::make_unique<AnnotationCommands>(s);
    }
    void setPicture(const QImage &img)
    {
        m_picture = img;
        m_doc.setGraphic(std::make_unique<Bitmap>(img, PixelFormat::Bit24));
    }
    void trigger(const char *name)
    {
        QAction *a = m_notes->commands().find(QLatin1String(name));
        ASSERT_TRUE(a) << name;
        a->trigger();
    }
    void click(QPoint p)
    {
        QTest::mousePress(m_view.viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, {}, p);
    }
    bool key(int code)
    {
        QKeyEvent e(QEvent::KeyPress, code, Qt::NoModifier);
        return m_notes->keyPress(e);
    }
    QImage document() const { return m_doc.image().convertToFormat(QImage::Format_RGB32); }

    QWidget m_window;
    TDocument m_doc;
    PictureView m_view;
    ov::test::FakeDialogService m_dialogs;
    AnnotationOptions m_options{10, 2, QStringLiteral("Liberation Sans")};
    std::optional<BorderChoice> m_border;
    std::optional<NumberingChoice> m_numbering;
    QPoint m_pointer;
    QImage m_pointerImage;
    std::optional<int> m_askedPointer;
    QImage m_picture;
    std::unique_ptr<AnnotationCommands> m_notes;
};

TEST_F(AnnotationCommandsTest, BorderWidensEachSideAndCancelKeepsTheUndoStep)
{
    setPicture(filled(10, 10, qRgb(1, 2, 3)));
    m_border.reset();
    trigger("BorderMenuItem");
    EXPECT_EQ(document(), m_picture);
    EXPECT_FALSE(m_doc.undoAvailable()) << "a cancelled dialog takes no undo copy";

    m_border = BorderChoice{2, 1, 4, 3, QColor(255, 0, 0)};
    trigger("BorderMenuItem");
    const QImage out = document();
    ASSERT_EQ(out.size(), QSize(16, 14));
    EXPECT_EQ(out.copy(2, 1, 10, 10), m_picture);
    for (const QPoint p : {QPoint(0, 0), QPoint(1, 5), QPoint(15, 13), QPoint(5, 0), QPoint(12, 5), QPoint(5, 11)})
        EXPECT_EQ(out.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(document(), m_picture);
}

TEST_F(AnnotationCommandsTest, FootnoteAddsRowsBelowWithTheTextInThem)
{
    setPicture(filled(200, 200, qRgb(90, 140, 200)));
    m_dialogs.inputAnswers.push_back(std::nullopt);
    trigger("FeetLineMenuItem");
    EXPECT_EQ(document(), m_picture) << "cancel returns to the old height";

    m_dialogs.inputAnswers.push_back(QStringLiteral("Footnote"));
    trigger("FeetLineMenuItem");
    const QImage out = document();
    ASSERT_EQ(out.size(), QSize(200, 225));
    EXPECT_EQ(out.copy(0, 0, 200, 200), m_picture);
    // The new rows are white (the brush) with black text whose cell starts at y = 203.
    const QRect text = changedArea(out.copy(0, 200, 200, 25), filled(200, 25, qRgb(255, 255, 255)));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GE(text.top() + 200, 203);
    EXPECT_GE(text.left(), 5);
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(document(), m_picture);
}

TEST_F(AnnotationCommandsTest, TextWaitsForThePressAndEscCancelsIt)
{
    m_dialogs.inputAnswers.push_back(QStringLiteral("Hello"));
    trigger("TxtInpMenuItem");
    EXPECT_TRUE(m_notes->textPending());
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_FALSE(m_notes->textPending());
    click({20, 30});
    EXPECT_EQ(document(), m_picture);

    m_dialogs.inputAnswers.push_back(QStringLiteral("<b>Hello</b>"));
    trigger("TxtInpMenuItem");
    click({20, 30});
    EXPECT_FALSE(m_notes->textPending());
    const QImage out = document();
    const QRect area = changedArea(out, m_picture);
    ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(area.topLeft(), QPoint(20, 30)) << "the opaque cell starts at the press";
    // Plain text: the markup is written, so the cell is wider than "Hello" alone.
    EXPECT_GT(area.width(), QFontMetrics([] {
                  QFont f(QStringLiteral("Liberation Sans"));
                  f.setPixelSize(13);
                  return f;
              }()).horizontalAdvance(QStringLiteral("Hello")) + 10);
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(document(), m_picture);
}

TEST_F(AnnotationCommandsTest, NumberingPlacesCirclesUntilTheLastNumber)
{
    m_numbering = NumberingChoice{1, 3, 3, 2, 2};
    trigger("NumMenuItem");
    ASSERT_TRUE(m_notes->numberingMode());
    const QPoint presses[] = {{10, 10}, {60, 10}, {110, 10}};
    for (const QPoint &p : presses)
        click(p);
    const QImage three = document();
    for (const QPoint &p : presses) {
        // The circle spans P + 3 to P + 28: its top is the border, left of the text the fill.
        EXPECT_EQ(three.pixel(p.x() + 15, p.y() + 3), qRgb(0, 0, 0));
        EXPECT_EQ(three.pixel(p.x() + 7, p.y() + 15), qRgb(255, 255, 255));
        EXPECT_EQ(three.pixel(p.x() + 1, p.y() + 1), m_picture.pixel(0, 0));
    }
    EXPECT_EQ(m_view.viewport()->cursor().shape(), Qt::ArrowCursor);
    click({150, 100});
    EXPECT_EQ(document(), three);
    EXPECT_FALSE(m_notes->numberingMode());
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(document(), m_picture) << "one undo step for the whole numbering";
}

TEST_F(AnnotationCommandsTest, NumberingByKeysEndsWithEsc)
{
    m_numbering = NumberingChoice{5, 9, 4, 10, 1};
    trigger("NumMenuItem");
    m_pointer = QPoint(40, 40);
    EXPECT_TRUE(key(Qt::Key_Return));
    EXPECT_NE(document(), m_picture);
    EXPECT_EQ(document().pixel(40 + 15, 40 + 3), qRgb(255, 0, 0));
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_FALSE(m_notes->numberingMode());
    EXPECT_FALSE(key(Qt::Key_Return));
}

TEST_F(AnnotationCommandsTest, GridTogglesExactly)
{
    setPicture(filled(45, 45, qRgb(0, 0, 0)));
    trigger("CoordNetMenuItem");
    EXPECT_TRUE(m_notes->gridShown());
    EXPECT_TRUE(m_notes->commands().find(QStringLiteral("CoordNetMenuItem"))->isChecked());
    const QImage grid = document();
    for (int i = 0; i < 45; ++i)
        for (int j = 0; j < 45; ++j) {
            const bool line = i % 20 == 0 || j % 20 == 0;
            EXPECT_EQ(grid.pixel(i, j), line ? qRgb(192, 192, 192) : qRgb(0, 0, 0)) << i << "," << j;
        }
    trigger("CoordNetMenuItem");
    EXPECT_EQ(document(), m_picture);
    EXPECT_FALSE(m_notes->commands().find(QStringLiteral("CoordNetMenuItem"))->isChecked());

    // An edit in between: the backup belongs to an older picture and stays out.
    trigger("CoordNetMenuItem");
    m_border = BorderChoice{1, 1, 1, 1, Qt::white};
    trigger("BorderMenuItem");
    const QImage edited = document();
    trigger("CoordNetMenuItem");
    EXPECT_EQ(document(), edited);

    // No picture: a message and no check mark.
    m_doc.clear();
    trigger("CoordNetMenuItem");
    EXPECT_FALSE(m_notes->gridShown());
    ASSERT_FALSE(m_dialogs.boxes.empty());
    EXPECT_EQ(m_dialogs.boxes.back().text, QStringLiteral("Kein Bild verfügbar."));
}

} // namespace

namespace {

// A marker stroke: joined from point to point with round caps, one stroke per start, undone
// as a whole.
TEST_F(AnnotationCommandsTest, MarkerDrawsOneJoinedStroke)
{
    setPicture(filled(120, 60, qRgb(255, 255, 255)));
    m_notes->SelectMarker(3); // blue, thick
    trigger("MarkToolButton");
    EXPECT_TRUE(m_notes->markerDrawing());
    QTest::mousePress(m_view.viewport(), Qt::LeftButton, {}, QPoint(10, 30));
    // Merged motion: one move far from the press still gives a line without gaps.
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 30), m_view.viewport()->mapToGlobal(QPointF(100, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view.viewport(), &move);
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_FALSE(m_notes->markerDrawing());
    const QImage out = document();
    for (int x = 10; x <= 100; ++x)
        EXPECT_EQ(out.pixel(x, 30), qRgb(0, 0, 255)) << x;
    const QRect area = changedArea(out, m_picture);
    EXPECT_LE(area.height(), 11);
    EXPECT_GE(area.height(), 9);
    // The release ended the marker: a further drag draws nothing.
    QTest::mousePress(m_view.viewport(), Qt::LeftButton, {}, QPoint(10, 50));
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, {}, QPoint(10, 50));
    EXPECT_EQ(document(), out);
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(document(), m_picture);
}


TEST_F(AnnotationCommandsTest, AMarkerChosenInTheGrafikMenuStartsWhileTheDropDownOnlyChooses)
{
    QAction *dropDown = m_notes->commands().find(QStringLiteral("MarkColrPopupMenu"));
    QAction *fromGrafik = m_notes->commands().find(QStringLiteral("MarkMenuItem"));
    ASSERT_TRUE(dropDown && dropDown->menu() && fromGrafik && fromGrafik->menu());
    ASSERT_EQ(fromGrafik->menu()->actions().size(), 12);

    emit fromGrafik->menu()->aboutToShow(); // opened and left without a choice
    emit dropDown->menu()->aboutToShow();
    dropDown->menu()->actions().at(2)->trigger();
    EXPECT_EQ(m_notes->markerIndex(), 2);
    EXPECT_FALSE(m_notes->markerDrawing()) << "the drop-down only chooses";

    emit fromGrafik->menu()->aboutToShow();
    fromGrafik->menu()->actions().at(7)->trigger();
    EXPECT_EQ(m_notes->markerIndex(), 7);
    EXPECT_TRUE(m_notes->markerDrawing()) << "the Grafik menu also starts the marker";
    EXPECT_TRUE(dropDown->menu()->actions().at(7)->isChecked());
}

TEST(TileBitmap, TilesFromTheTopLeftAndClipsTheLastRowAndColumn)
{
    QImage tileImage(100, 100, QImage::Format_RGB32);
    tileImage.fill(qRgb(10, 20, 30));
    tileImage.setPixel(0, 0, qRgb(255, 0, 0)); // marks each tile's corner
    const Bitmap tile(tileImage, PixelFormat::Bit24);
    const BitmapResult tiled = TileBitmap(tile, QSize(250, 120));
    ASSERT_TRUE(tiled);
    const QImage out = tiled->image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(out.size(), QSize(250, 120));
    QList<QPoint> corners;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (out.pixel(x, y) == qRgb(255, 0, 0))
                corners << QPoint(x, y);
    EXPECT_EQ(corners, (QList<QPoint>{{0, 0}, {100, 0}, {200, 0}, {0, 100}, {100, 100}, {200, 100}}));
    EXPECT_EQ(out.pixel(249, 119), qRgb(10, 20, 30));

    QString error;
    EXPECT_FALSE(TileBitmap(Bitmap(QImage(0, 0, QImage::Format_RGB32), PixelFormat::Bit24), QSize(10, 10), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(TileBitmap(tile, QSize(0, 10), &error));
    EXPECT_FALSE(TileBitmap(tile, QSize(100000, 100000), &error)) << "beyond the size limit";
}

TEST_F(AnnotationCommandsTest, TilingReadsTheTileFirstAndKeepsThePictureOnBadInput)
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.bmp"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("BM") + QByteArray(60, '\xff'));
    }
    m_dialogs.fileAnswers.push_back(ov::app::FileDialogAnswer{{damaged}, 1});
    trigger("Kacheln1MenuItem");
    ASSERT_EQ(m_dialogs.boxes.size(), 1u) << "a damaged tile is a message";
    EXPECT_EQ(document(), m_picture);
    EXPECT_TRUE(m_dialogs.inputPrompts.isEmpty()) << "no size is asked for a tile that cannot be read";

    // A new name keeps the current picture as the tile, written as a real bitmap file.
    const QString fresh = dir.filePath(QStringLiteral("tile"));
    m_dialogs.fileAnswers.push_back(ov::app::FileDialogAnswer{{fresh}, 1});
    m_dialogs.inputAnswers.push_back(QStringLiteral("450"));
    m_dialogs.inputAnswers.push_back(QStringLiteral("x1")); // not a number: the height stays
    trigger("Kacheln1MenuItem");
    QFile written(fresh + QStringLiteral(".bmp"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(2) == "BM");
    EXPECT_EQ(m_doc.image().size(), QSize(450, 200));
    EXPECT_EQ(m_doc.DocFileName, fresh + QStringLiteral(".bmp"));
    EXPECT_EQ(m_doc.formatLabel(), QStringLiteral("bmp"));
    EXPECT_EQ(document().pixel(449, 199), m_picture.pixel(49, 199));
    ASSERT_TRUE(m_doc.Undo()) << "tiling can be undone";
    EXPECT_EQ(document(), m_picture);

    // Cancelled: nothing happens.
    const auto boxes = m_dialogs.boxes.size();
    trigger("Kacheln1MenuItem");
    EXPECT_EQ(m_dialogs.boxes.size(), boxes);
    EXPECT_EQ(document(), m_picture);
}


TEST_F(AnnotationCommandsTest, APointerIsInsertedTenPixelsUpAndLeftOfThePress)
{
    m_pointerImage = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    m_pointerImage.fill(qRgb(255, 0, 0));
    m_pointerImage.setPixel(3, 3, qRgba(0, 0, 0, 0)); // transparent: the picture shows
    trigger("Maus3MenuItem");
    ASSERT_TRUE(m_notes->cursorInsertPending());
    EXPECT_EQ(m_view.viewport()->cursor().shape(), Qt::CrossCursor);
    EXPECT_FALSE(m_view.viewport()->toolTip().isEmpty());
    QTest::mousePress(m_view.viewport(), Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_FALSE(m_notes->cursorInsertPending());
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_EQ(m_view.viewport()->cursor().shape(), Qt::ArrowCursor) << "the release gives the default pointer back";
    EXPECT_TRUE(m_view.viewport()->toolTip().isEmpty());
    const QImage out = document();
    EXPECT_EQ(changedArea(out, m_picture), QRect(40, 30, 4, 4));
    EXPECT_EQ(out.pixel(40, 30), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(43, 33), m_picture.pixel(43, 33));
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(document(), m_picture);

    // Chosen in the dialog, then cancelled with Esc: nothing is drawn.
    m_askedPointer = 5;
    trigger("MausSuchMenuItem");
    ASSERT_TRUE(m_notes->cursorInsertPending());
    EXPECT_EQ(m_view.viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_FALSE(m_notes->cursorInsertPending());
    click(QPoint(50, 40));
    EXPECT_EQ(document(), m_picture);
    // A cancelled dialog arms nothing.
    m_askedPointer.reset();
    trigger("MausSuchMenuItem");
    EXPECT_FALSE(m_notes->cursorInsertPending());
}


TEST_F(AnnotationCommandsTest, TheMarkerDrawsByKeysUntilShiftIsReleased)
{
    setPicture(filled(120, 60, qRgb(255, 255, 255)));
    m_notes->SelectMarker(5); // black, thick
    trigger("MarkToolButton");
    ASSERT_TRUE(m_notes->markerDrawing());
    m_pointer = QPoint(20, 30);
    auto press = [this](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        return m_notes->markerKeyPress(e);
    };
    EXPECT_TRUE(press(Qt::Key_Right, Qt::NoModifier)) << "a plain arrow moves the pointer only";
    EXPECT_EQ(document(), m_picture);
    // A Shift press reports Shift held (QKeyEvent adds it to the state before the press).
    EXPECT_TRUE(press(Qt::Key_Shift, Qt::NoModifier));
    EXPECT_EQ(document().pixel(21, 30), qRgb(0, 0, 0)) << "Shift puts the pen down";
    EXPECT_TRUE(press(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_TRUE(press(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier));
    QKeyEvent arrowUp(QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FALSE(m_notes->markerKeyRelease(arrowUp)) << "releasing an arrow keeps the stroke";
    EXPECT_TRUE(m_notes->markerDrawing());
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_TRUE(m_notes->markerKeyRelease(shiftUp));
    EXPECT_FALSE(m_notes->markerDrawing()) << "releasing Shift ends it";
    const QImage out = document();
    for (int x = 21; x <= 51; ++x)
        EXPECT_EQ(out.pixel(x, 30), qRgb(0, 0, 0)) << x;
    EXPECT_EQ(out.pixel(80, 30), qRgb(255, 255, 255));
}

} // namespace
