/*
 * Tests BrowserCommands, which adds the "BrowserMenuItem" entry with a submenu of three browse
 * modes and opens a single-picture preview through ShowPreview. Services come from a
 * FakeDialogService, with the other members null or empty, and the window is the parent.
 */
#include "FakeDialogService.h"
#include "app/commands/CommandSet.h"
#include "explorer/BrowserCommands.h"
#include "formats/FormatTable.h"
#include "formats/Graphic.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace ov::explorer;

TEST(BrowserCommands, TheSubmenuHoldsTheThreeModesWithTheShortcutOnTheThird)
{
    QWidget window;
    ov::test::FakeDialogService dialogs;
    // Only the dialog service is given; the two pointers are null and the last two members empty.
    BrowserCommands commands({&dialogs, nullptr, nullptr, {}, {}}, &window);
    QAction *entry = commands.commands().find(QStringLiteral("BrowserMenuItem"));
    ASSERT_TRUE(entry && entry->menu());
    EXPECT_EQ(entry->text(), QStringLiteral("Grafik-&Browser"));
    const QList<QAction *> items = entry->menu()->actions();
    // The order is fixed: automatic files, fast-saved files, then chosen folder. Only the last one
    // carries Ctrl+Alt+B.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("ACFileMenuItem"));
    EXPECT_EQ(items[1]->objectName(), QStringLiteral("FastFileMenuItem"));
    EXPECT_EQ(items[2]->objectName(), QStringLiteral("ChoiceDirMenuItem"));
    EXPECT_EQ(items[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+B")));
    EXPECT_TRUE(items[0]->shortcut().isEmpty());

    // A cancelled folder choice closes the browser at once: the modal loop ends by itself.
    items[2]->trigger();
    // The fake dialog recorded exactly one folder request. trigger() returned because the
    // cancelled choice ended the browser's modal loop.
    EXPECT_EQ(dialogs.folderCaptions.size(), 1);
}

TEST(BrowserCommands, ThePreviewShowsWithoutWaitingAndFreesItself)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.bmp"));
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ov::formats::Bitmap bitmap(image);
    QString error;
    // A 64x32 BMP gives the preview a known picture size to check.
    ASSERT_TRUE(ov::formats::saveGraphic(bitmap, file, ov::formats::FmtBmp, {}, &error));

    QWidget window;
    ov::test::FakeDialogService dialogs;
    BrowserCommands commands({&dialogs, nullptr, nullptr, {}, {}}, &window);
    // The QPointer turns null once the form is deleted, which is how the last check sees it free
    // itself.
    QPointer<TImgPreviewBMForm> preview = commands.ShowPreview(file, &window);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(preview->mode(), BrowseMode::SinglePicture);
    EXPECT_EQ(preview->shownPicture().size(), QSize(64, 32));
    preview->close();
    // Runs the pending deleteLater events without an event loop, so a form that deletes itself on
    // close is gone before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());
}
