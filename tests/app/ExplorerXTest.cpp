// The explorer pair in the main window on a real display with a window manager: docked left
// at the first start, a click on a listed picture opens it, thumbnails show, the Extern page
// shows the mounts, and the magnetic mode glues both windows to the main window's left edge.
// Screenshots of the pair in German and English land beside the test program.
#include "MainFormFixture.h"

#include "XServerSession.h"
#include "app/dialogs/BaseDockForm.h"
#include "document/Document.h"
#include "document/PictureView.h"
#include "explorer/ExplorerCommands.h"
#include "explorer/ExplorerForms.h"
#include "i18n/LanguageHub.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace ov::app;
using namespace ov::explorer;

namespace {

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool waitFor(const std::function<bool()> &done, int ms = 8000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The whole screen as the X server has it, read back by an outside tool.
QImage screenshot(const QString &file)
{
    if (ov::test::XServerSession::run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}) != 0)
        return QImage();
    return QImage(file);
}

int bluePixels(const QImage &image, const QRect &area)
{
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QColor c(image.pixel(x, y));
            n += c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    return n;
}

class ExplorerXTest : public ov::test::MainFormTest
{
protected:
    QTemporaryDir dataDir;
    ov::test::ScopedEnv dataEnv{"XDG_DATA_HOME", dataDir.path()};

    void SetUp() override
    {
        MainFormTest::SetUp();
        QDir(programDir.path()).mkpath(QStringLiteral("Templates"));
        QFile::copy(QStringLiteral(OV_SOURCE_DIR "/data/Templates/Languages.lng"), programDir.filePath("Templates/Languages.lng"));
        QDir(programDir.path()).mkpath(QStringLiteral("Autosave"));
        for (int i = 1; i <= 3; ++i) {
            QImage img(320, 240, QImage::Format_RGB32);
            img.fill(QColor(0, 0, 255));
            img.save(programDir.filePath(QStringLiteral("Autosave/OV_Scan_%1.bmp").arg(i)), "BMP");
        }
        ov::i18n::LanguageHub::instance().ResetForTests();
    }
    void TearDown() override
    {
        ov::i18n::LanguageHub::instance().ResetForTests();
        MainFormTest::TearDown();
    }
};

} // namespace

TEST_F(ExplorerXTest, PairDockedClickOpensThumbnailsMountsAndMagneticSnap)
{
    auto form = makeForm();
    form->resize(760, 560);
    form->move(300, 120);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    spin(300);
    ExplorerCommands *pair = form->explorer();
    TDirBDForm *dir = pair->dirForm();
    TNavBDForm *nav = pair->navForm();

    // Docked left, the directory explorer above the file explorer, left of the picture.
    ASSERT_TRUE(dir->isVisible() && nav->isVisible());
    EXPECT_FALSE(dir->isFloating());
    EXPECT_FALSE(nav->isFloating());
    EXPECT_EQ(form->dockWidgetArea(dir), Qt::LeftDockWidgetArea);
    EXPECT_EQ(form->dockWidgetArea(nav), Qt::LeftDockWidgetArea);
    EXPECT_LT(dir->geometry().bottom(), nav->geometry().top() + 1);
    EXPECT_LT(dir->geometry().right(), form->pictureView()->geometry().left());

    // A real click on "Autosave", then on the second file.
    QTreeWidget *intern = dir->InternTreeView;
    intern->expandAll();
    spin(100);
    QTreeWidgetItem *autosave = intern->topLevelItem(0)->child(1);
    ASSERT_EQ(autosave->text(0), QStringLiteral("Autosave"));
    QTest::mouseClick(intern->viewport(), Qt::LeftButton, {}, intern->visualItemRect(autosave).center());
    ASSERT_TRUE(waitFor([&] { return nav->itemCount() == 3; }));
    QTreeView *list = nav->FileListView;
    const QModelIndex second = nav->model()->index(1, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
    ASSERT_TRUE(waitFor([&] { return form->document().DocHasFile; }));
    EXPECT_EQ(form->document().DocFileName, programDir.filePath("Autosave/OV_Scan_2.bmp"));

    // Thumbnails, in German and in English.
    pair->setView(2);
    auto thumbs = [&] {
        for (int r = 0; r < nav->itemCount(); ++r)
            if (!nav->model()->item(r)->data(TNavBDForm::kThumbnailRole).toBool())
                return false;
        return true;
    };
    ASSERT_TRUE(waitFor(thumbs));
    spin(300);
    const QString shots = QCoreApplication::applicationDirPath();
    const QRect navOnScreen(nav->mapToGlobal(QPoint(0, 0)), nav->size());
    const QImage german = screenshot(shots + QStringLiteral("/explorer-de.png"));
    ASSERT_FALSE(german.isNull());
    EXPECT_GT(bluePixels(german, navOnScreen), 2000) << "the thumbnails are on the screen";
    EXPECT_EQ(dir->windowTitle(), QStringLiteral("Verzeichnis-Explorer"));
    form->setLanguage(1);
    spin(300);
    EXPECT_EQ(dir->windowTitle(), QStringLiteral("Folder Explorer"));
    EXPECT_EQ(nav->windowTitle(), QStringLiteral("File Explorer"));
    const QImage english = screenshot(shots + QStringLiteral("/explorer-en.png"));
    ASSERT_FALSE(english.isNull());
    EXPECT_GT(bluePixels(english, navOnScreen), 2000);
    form->setLanguage(0);

    // Extern: the home folder and "/" first.
    QTest::mouseClick(dir->DirPageControl->tabBar(), Qt::LeftButton, {}, dir->DirPageControl->tabBar()->tabRect(1).center());
    ASSERT_TRUE(waitFor([&] { return dir->ExternTreeView->topLevelItemCount() >= 2; }));
    EXPECT_EQ(dir->ExternTreeView->topLevelItem(0)->text(0), QDir::homePath());
    EXPECT_EQ(dir->ExternTreeView->topLevelItem(1)->text(0), QStringLiteral("/"));

    // The magnetic mode: both float and stand at the main window's left edge, and follow it.
    form->options().MagneticFE = false;
    pair->SetMagnetic(true);
    spin(500);
    ASSERT_TRUE(dir->isFloating() && nav->isFloating());
    auto glued = [&] {
        const QRect main = form->frameGeometry();
        return dir->frameGeometry().right() == main.left() - 1 && dir->frameGeometry().top() == main.top()
               && nav->frameGeometry().top() == main.top() + dir->frameGeometry().height()
               && nav->frameGeometry().right() == main.left() - 1;
    };
    form->move(form->pos() + QPoint(1, 0)); // the window manager has placed them now
    EXPECT_TRUE(waitFor(glued, 4000)) << "dir " << dir->frameGeometry().x() << "," << dir->frameGeometry().y() << " main "
                                      << form->frameGeometry().x() << "," << form->frameGeometry().y();
    form->move(form->pos() + QPoint(60, 40));
    EXPECT_TRUE(waitFor(glued, 4000));
    form->options().EndDlg = false;
    form->close();
}
