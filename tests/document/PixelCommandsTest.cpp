/*
 * Tests PixelCommands, the actions that change a document's bitmap. The fixture builds a TDocument
 * holding a 6 x 4 Bitmap, a PictureView and a fake dialog service, and passes them in Services
 * together with lambdas. The lambdas answer each dialog from a fixture field, and an unset
 * optional plays a cancelled dialog. Tests fire actions by their object name through commands().
 * They then check the resulting picture, the undo state, the document revision, the view's
 * temporary size and the message boxes the fake recorded.
 */
#include "document/PixelCommands.h"

#include "FakeDialogService.h"

#include "app/commands/CommandSet.h"
#include "document/Document.h"
#include "document/PictureView.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

using namespace ov::document;
using ov::formats::PixelFormat;

namespace {

class PixelCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Red is x * 40 and green is y * 60, so every pixel differs. Mirroring, rotating or any
        // colour change therefore always changes the picture.
        QImage img(6, 4, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                img.setPixel(x, y, qRgb(x * 40, y * 60, 100));
        m_picture = img;
        m_doc.setGraphic(std::make_unique<Bitmap>(img, PixelFormat::Bit32));
        PixelCommands::Services s;
        s.document = &m_doc;
        s.view = &m_view;
        s.dialogs = &m_dialogs;
        s.parent = &m_window;
        // The palette modes are passed by pointer, and the tests change them after construction. A
        // command therefore has to read them when it is triggered.
        s.antialiasing = &m_antialiasing;
        s.scaling = &m_scaling;
        s.askChannels = [this] { return m_channels; };
        s.askSmoothStrength = [this] { return m_strength; };
        // Records the preset the command offers, so a test can check it later, and returns the
        // size the test chose.
        s.askNewSize = [this](QSize preset, QSize) {
            m_sizePreset = preset;
            return m_newSize;
        };
        s.askScaleTrack = [this] { return m_track; };
        s.askViewSize = [this](QSize) { return m_viewSize; };
        m_commands = std::make_unique<PixelCommands>(s);
    }

    void trigger(const char *name)
    {
        // A fatal assertion inside a helper ends only the helper. The test goes on, and the
        // failure is still reported with the action name.
        QAction *a = m_commands->commands().find(QLatin1String(name));
        ASSERT_TRUE(a) << name;
        a->trigger();
    }
    // Converted to RGB32 so comparisons with m_picture, also RGB32, look only at pixels and not at
    // the storage format.
    QImage picture() const { return m_doc.image().convertToFormat(QImage::Format_RGB32); }

    QWidget m_window;
    TDocument m_doc;
    PictureView m_view;
    ov::test::FakeDialogService m_dialogs;
    qint32 m_antialiasing = 1, m_scaling = 1;
    std::optional<std::array<int, 3>> m_channels;
    std::optional<int> m_strength, m_track;
    std::optional<QSize> m_newSize, m_viewSize;
    QSize m_sizePreset;
    QImage m_picture;
    std::unique_ptr<PixelCommands> m_commands;
};

} // namespace

TEST_F(PixelCommandsTest, EachCommandChangesThePictureAndUndoRestoresIt)
{
    struct Case
    {
        const char *command;
        QSize size;
    };
    // The answers are chosen so every dialog command changes the picture: a nonzero channel shift,
    // a 3 x 2 target size, and track 1, which means factor 2 and gives 12 x 8.
    m_channels = std::array<int, 3>{10, 0, 0};
    m_strength = 100;
    m_newSize = QSize(3, 2);
    m_track = 1;
    const Case cases[] = {{"MirrorHMenuItem", {6, 4}}, {"MirrorVMenuItem", {6, 4}}, {"RotationMenuItem", {4, 6}},
                          {"InvertMenuItem", {6, 4}},  {"GrayStepMenuItem", {6, 4}}, {"HellMenuItem", {6, 4}},
                          {"DarkMenuItem", {6, 4}},    {"KontrastMenuItem", {6, 4}}, {"RGBChanMenuItem", {6, 4}},
                          {"GlttenMenuItem", {6, 4}},  {"GlttenMenuItem2", {6, 4}},  {"ValScaleMenuItem", {3, 2}},
                          {"PersScaleMenuItem", {12, 8}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // Each command is undone before the next one runs, so every case starts from the original
        // picture and the undo history holds at most one step.
        trigger(c.command);
        EXPECT_EQ(picture().size(), c.size);
        EXPECT_NE(picture(), m_picture);
        ASSERT_TRUE(m_doc.undoAvailable());
        ASSERT_TRUE(m_doc.Undo());
        EXPECT_EQ(picture(), m_picture);
    }
    // The scale dialog is preset to the bitmap's own size.
    EXPECT_EQ(m_sizePreset, QSize(6, 4));
}

TEST_F(PixelCommandsTest, ModesCancelledDialogsAndFailures)
{
    // Cancelled dialogs change nothing and take no undo copy.
    for (const char *c : {"RGBChanMenuItem", "GlttenMenuItem2", "ValScaleMenuItem", "PersScaleMenuItem", "TmpScaleMenuItem"})
        trigger(c);
    // All answers are unset here, so each of the five dialogs counts as cancelled.
    EXPECT_FALSE(m_doc.undoAvailable());
    EXPECT_EQ(picture(), m_picture);
    // Channels all 0 change nothing either.
    m_channels = std::array<int, 3>{0, 0, 0};
    // A shift of zero in every channel is treated like a cancel: no change and no undo step.
    trigger("RGBChanMenuItem");
    EXPECT_FALSE(m_doc.undoAvailable());

    // The smoothing button runs the palette's mode: 0 the fixed smoothing without a dialog.
    m_antialiasing = 0;
    trigger("AntiaToolButton");
    EXPECT_TRUE(m_doc.undoAvailable());
    // Mode 0 must give exactly what a direct SmoothStandard call gives on the same bitmap.
    EXPECT_EQ(picture(), SmoothStandard(Bitmap(m_picture, PixelFormat::Bit32))->toImage());
    m_doc.Undo();

    // The scale button runs by mode; temporary scaling sizes only the view.
    m_scaling = 2;
    m_viewSize = QSize(400, 300);
    trigger("ScaleToolButton");
    // In mode 2 the bitmap is left alone. The view receives the size from askViewSize, and an undo
    // step is still taken.
    EXPECT_EQ(picture(), m_picture);
    EXPECT_EQ(m_view.temporarySize(), QSize(400, 300));
    EXPECT_TRUE(m_doc.undoAvailable());
    m_doc.Undo();

    // A result beyond the limits: a message, the picture and the undo step as they were.
    m_doc.setGraphic(std::make_unique<Bitmap>(QImage(20000, 1, QImage::Format_RGB32), PixelFormat::Bit32));
    m_doc.TakeUndoCopy();
    const quint64 revision = m_doc.revision();
    m_track = 4;
    m_scaling = 1;
    trigger("ScaleToolButton");
    EXPECT_EQ(m_doc.revision(), revision);
    EXPECT_EQ(m_doc.graphic()->width(), 20000);
    // The refusal shows exactly one message box through the dialog service.
    ASSERT_EQ(m_dialogs.boxes.size(), 1u);

    // Not a plain bitmap: nothing happens.
    m_doc.setGraphic(std::make_unique<ov::formats::OvgFile>(m_picture, PixelFormat::Bit32));
    trigger("MirrorHMenuItem");
    EXPECT_EQ(picture(), m_picture);
}
