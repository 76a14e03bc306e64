// The main window's workspace: palettes, palette menu, dock panels, their storing at close
// and their return at the next start.
#include "explorer/ExplorerCommands.h"
#include "MainFormFixture.h"

#include "app/dialogs/BaseDockForm.h"
#include "capture/CaptureCommands.h"
#include "app/workspace/ControlBar.h"
#include "app/workspace/DockLayoutStream.h"
#include "app/workspace/DockPanels.h"
#include "app/commands/IdleCommands.h"
#include "app/workspace/Palette.h"
#include "app/workspace/PaletteSettings.h"
#include "app/workspace/Workspace.h"
#include "document/Document.h"
#include "app/StatusBar.h"
#include "app/options/Options.h"

#include <QFile>
#include <QFileInfo>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ov::app;
using namespace ov::platform;

namespace {

// Same GUI path as in the logic tests; the window's layout values are read and written under it.
const QString kGui = QStringLiteral("Software\\Velantic\\Orvisto\\5.0\\GUI");

// Fixture over the main-form fixture; its registry and regDir are shared with each form the test
// creates.
class WorkspaceTest : public ov::test::MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // No question at close.
        options().registry().createKey(Hive::CurrentUser, options().path());
        // With EndDlg 0 closeProgram goes through without a dialog, so closeForm can run
        // unattended.
        options().writeDword(QStringLiteral("EndDlg"), 0);
    }

    // The form is shown and events are processed before returning, so layout and deferred setup
    // have run when the test inspects it.
    std::unique_ptr<TMainForm> shownForm()
    {
        auto form = makeForm();
        form->show();
        settle();
        return form;
    }

    // Closes through closeProgram, the path after which the layout values appear in the registry
    // (see the normal-close test), then drains events and destroys the form.
    void closeForm(std::unique_ptr<TMainForm> &form)
    {
        form->closeProgram();
        settle();
        form.reset();
    }

    // With no subkey name the GUI key itself; otherwise kGui plus a backslash and the subkey.
    RegKey gui(const QString &sub = {}) { return RegKey(registry, Hive::CurrentUser, sub.isEmpty() ? kGui : kGui + u'\\' + sub); }

    // One entry per palette, in palette-index order, so results compare directly with a literal
    // vector.
    static std::vector<bool> shown(TMainForm &form)
    {
        std::vector<bool> out;
        for (int i = 0; i < kPaletteCount; ++i)
            out.push_back(form.workspace().palette(i)->paletteVisible());
        return out;
    }
    // The palette menu's check marks, in the same index order as shown.
    static std::vector<bool> checked(TMainForm &form)
    {
        std::vector<bool> out;
        for (int i = 0; i < kPaletteCount; ++i)
            out.push_back(form.workspace().paletteAction(i)->isChecked());
        return out;
    }
};

TEST_F(WorkspaceTest, FirstStartShowsTheDesignPalettes)
{
    auto form = shownForm();
    TWorkspace &ws = form->workspace();
    // On a first start the menu checks and the actual visibility agree: palettes 0 to 2 on, 3 to 6
    // off.
    EXPECT_EQ(checked(*form), (std::vector<bool>{true, true, true, false, false, false, false}));
    EXPECT_EQ(shown(*form), (std::vector<bool>{true, true, true, false, false, false, false}));
    EXPECT_TRUE(ws.paletteAction(2)->isEnabled());
    // The word-processor palette is hidden at first start but holds its command, so its
    // entry can be chosen.
    EXPECT_TRUE(ws.paletteAction(3)->isEnabled());
    EXPECT_FALSE(ws.palette(3)->buttons().empty());
    for (int i = 0; i < kPaletteCount; ++i)
        EXPECT_FALSE(ws.palette(i)->isFloating()) << i;
    EXPECT_GE(ws.controlBar()->menuBand()->width(), TControlBar::kMenuMinimumWidth);
    // Palette 0's plain buttons are 29 wide; its first button is 13 wider.
    EXPECT_EQ(ws.palette(0)->buttons()[1]->width(), 29);
    EXPECT_EQ(ws.palette(0)->buttons().front()->width(), 29 + 13) << "the capture button with its drop-down arrow";
    EXPECT_GE(ws.palette(1)->width(), 346);
    // The same entries in the bar's context menu and in the view menu's submenu.
    auto *sub = form->findChild<QMenu *>(QStringLiteral("AMenuItem"));
    ASSERT_NE(sub, nullptr);
    // The view menu's submenu holds the same QAction objects as the palette menu, not copies, so a
    // check made in one shows in the other.
    EXPECT_EQ(sub->actions(), ws.paletteMenu()->actions());
    // Seven palette entries (indices 0 to 6), a separator at 7 and one more named command at 8.
    ASSERT_EQ(ws.paletteMenu()->actions().size(), 9);
    EXPECT_TRUE(ws.paletteMenu()->actions()[7]->isSeparator());
    EXPECT_EQ(ws.paletteMenu()->actions()[8]->objectName(), QStringLiteral("SetMPUndoMenuItem"));
}

TEST_F(WorkspaceTest, APaletteEntryTogglesThePaletteAndItsFlag)
{
    auto form = shownForm();
    TWorkspace &ws = form->workspace();
    // Triggering a menu entry changes both the palette's visibility and its stored flag; palette 5
    // starts hidden, so it comes on.
    ws.paletteAction(5)->trigger();
    EXPECT_TRUE(ws.palette(5)->paletteVisible());
    EXPECT_TRUE(ws.paletteFlag(5));
    ws.paletteAction(0)->trigger();
    EXPECT_FALSE(ws.palette(0)->paletteVisible());
    EXPECT_FALSE(ws.paletteFlag(0));
    // A floating palette: its window goes and comes.
    ws.palette(1)->floatAt(QRect(100, 500, 200, 60));
    ws.paletteAction(1)->trigger();
    EXPECT_FALSE(ws.palette(1)->floatingWindow()->isVisible());
    ws.paletteAction(1)->trigger();
    EXPECT_TRUE(ws.palette(1)->floatingWindow()->isVisible());
}

TEST_F(WorkspaceTest, AFloatingPaletteWrapsItsButtonsExactly)
{
    auto form = shownForm();
    TPalette *help = form->workspace().palette(5); // manual, Readme, keyboard help, separator, Info
    TPalette *exit = form->workspace().palette(6);
    form->workspace().paletteAction(5)->trigger();
    // Width of one button slot; the float widths below are built from it.
    const int button = help->buttonSpan();
    // Room for three buttons: two rows, and the separator never starts or ends a row.
    help->floatAt(QRect(200, 200, 3 * button + 4, 10));
    // Height is whole rows of buttons plus 4, here 2 * kButtonHeight + 4.
    EXPECT_EQ(help->height(), 2 * TPalette::kButtonHeight + 4);
    const auto &b = help->buttons();
    EXPECT_EQ(b[0]->y(), b[2]->y());
    EXPECT_EQ(b[3]->x(), b[0]->x()) << "Info starts the second row";
    EXPECT_GT(b[3]->y(), b[0]->y());
    // Room for all: one row; the window fits the palette and its caption.
    help->setBounds(QRect(0, 0, 600, 10));
    // At width 600 all buttons fit one row, so the height drops to one row plus 4.
    EXPECT_EQ(help->height(), TPalette::kButtonHeight + 4);
    // The floating window is sized to the palette plus its caption and a border on each side.
    EXPECT_EQ(help->floatingWindow()->height(),
              help->height() + TPaletteWindow::kCaptionHeight + 2 * TPaletteWindow::kBorder);
    // Never narrower than one button.
    exit->floatAt(QRect(200, 400, 3, 10));
    EXPECT_GE(exit->width(), exit->buttonSpan());
    EXPECT_TRUE(exit->buttons().front()->isVisibleTo(exit));
}

TEST_F(WorkspaceTest, ANormalCloseWritesTheLayoutWithItsTypesAndLengths)
{
    auto form = shownForm();
    closeForm(form);
    // A new Registry over the same directory reads what was actually stored, not state held by the
    // closed form's registry object.
    Registry fresh(regDir.path());
    const RegKey g(fresh, Hive::CurrentUser, kGui);
    // WindowPos is 44 bytes and DefToolBarPos 112 (seven 16-byte rectangles).
    EXPECT_EQ(g.readBinary(QStringLiteral("WindowPos"))->size(), 44);
    EXPECT_EQ(g.readBinary(QStringLiteral("DefToolBarPos"))->size(), 112);
    const QStringList flags{"StdPal", "EditPal", "CutterPal", "WordPal", "OptionPal", "HelpPal", "ExitPal", "ColView"};
    // Only the first three palette flags are 1 on a design start; the word, options, help and exit
    // palettes and the column view are 0.
    const std::vector<quint32> expected{1, 1, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < flags.size(); ++i)
        EXPECT_EQ(g.readDword(flags[i]), expected[size_t(i)]) << flags[i].toStdString();
    // Each palette's placement key holds all seven DWORDs, and DockSiteIndex 0 puts every palette
    // in the first dock site.
    for (const auto &facts : paletteFacts()) {
        const RegKey k(fresh, Hive::CurrentUser, kGui + u'\\' + QLatin1String(facts.placementKey));
        for (const char *name : {"Left", "Top", "Right", "Bottom", "UndockWidth", "UndockHeight", "DockSiteIndex"})
            EXPECT_TRUE(k.readDword(QLatin1String(name))) << facts.placementKey << " " << name;
        EXPECT_EQ(k.readDword(QStringLiteral("DockSiteIndex")), 0u) << facts.placementKey;
    }
    // The explorer pair starts in the left panel, directory explorer on top; the right one is empty.
    const auto left = RegKey(fresh, Hive::CurrentUser, kGui + QStringLiteral("\\LeftDockPanel")).readBinary(QStringLiteral("DataStream"));
    ASSERT_TRUE(left);
    const auto leftLayout = decodeDockPanel(*left);
    ASSERT_TRUE(leftLayout);
    ASSERT_EQ(leftLayout->windows.size(), 2u);
    EXPECT_EQ(leftLayout->windows[0].className, QStringLiteral("TDirBDForm"));
    EXPECT_EQ(leftLayout->windows[1].className, QStringLiteral("TNavBDForm"));
    const auto right = RegKey(fresh, Hive::CurrentUser, kGui + QStringLiteral("\\RightDockPanel")).readBinary(QStringLiteral("DataStream"));
    ASSERT_TRUE(right);
    // An empty panel is still written, and decodes to the default layout rather than failing.
    EXPECT_EQ(decodeDockPanel(*right), DockPanelLayout{}) << "empty panel: width 0, no windows";
    // The PicEditPal default of 1 for antialiasing is also written at close.
    EXPECT_EQ(RegKey(fresh, Hive::CurrentUser, kGui + QStringLiteral("\\PicEditPal")).readDword(QStringLiteral("Antialiasing")), 1u);
}

TEST_F(WorkspaceTest, FloatingDockedAndHiddenPalettesComeBackAfterARestart)
{
    QRect floatedAt;
    QRect grafikBounds;
    {
        auto form = shownForm();
        TWorkspace &ws = form->workspace();
        // The first run floats palette 0, shows palette 6 and hides palette 1, then closes
        // normally so all of it is stored.
        ws.palette(0)->floatAt(QRect(120, 400, 90, 60));
        floatedAt = ws.palette(0)->clientScreenRect();
        ws.paletteAction(6)->trigger(); // Exit shown
        ws.paletteAction(1)->trigger(); // Grafik hidden
        grafikBounds = ws.palette(1)->bounds();
        closeForm(form);
    }
    auto form = shownForm();
    TWorkspace &ws = form->workspace();
    ASSERT_TRUE(ws.palette(0)->isFloating());
    // Position and width of the floating palette come back, not just its floating state.
    EXPECT_EQ(ws.palette(0)->clientScreenRect().topLeft(), floatedAt.topLeft());
    EXPECT_EQ(ws.palette(0)->width(), floatedAt.width());
    // The floated width is below the docked width, so the restored palette has wrapped its buttons
    // into more than one row.
    EXPECT_LT(ws.palette(0)->width(), ws.palette(0)->dockedSize().width()) << "its buttons wrap";
    EXPECT_EQ(checked(*form), (std::vector<bool>{true, false, true, false, false, false, true}));
    EXPECT_EQ(shown(*form), (std::vector<bool>{true, false, true, false, false, false, true}));
    // A hidden palette keeps its stored place, so it reappears where it was when shown again.
    EXPECT_EQ(ws.palette(1)->bounds().topLeft(), grafikBounds.topLeft());
}

TEST_F(WorkspaceTest, DamagedLayoutValuesLeaveTheDesignLayout)
{
    QRect designStandard;
    {
        auto form = shownForm();
        designStandard = form->workspace().palette(0)->geometry();
        // Destroyed directly rather than through closeForm, so this run only measures the design
        // geometry of palette 0.
        form.reset();
    }
    registry.createKey(Hive::CurrentUser, kGui + QStringLiteral("\\StandardPal"));
    registry.createKey(Hive::CurrentUser, kGui + QStringLiteral("\\LeftDockPanel"));
    // Every layout value is damaged in a different way: wrong content, wrong length, wrong type,
    // an edge near INT_MAX, a right edge left of the left, and a stream whose width is followed by
    // garbage.
    gui().writeBinary(QStringLiteral("WindowPos"), QByteArray(44, '\xff'));
    gui().writeBinary(QStringLiteral("DefToolBarPos"), QByteArray(7, '\x01'));
    gui().writeString(QStringLiteral("StdPal"), QStringLiteral("yes"));
    gui(QStringLiteral("StandardPal")).writeDword(QStringLiteral("Left"), 0x7fffffff);
    gui(QStringLiteral("StandardPal")).writeDword(QStringLiteral("Right"), 5);
    gui(QStringLiteral("LeftDockPanel")).writeBinary(QStringLiteral("DataStream"), QByteArray("\xa9\0\0\0garbage", 11));

    auto form = shownForm();
    TWorkspace &ws = form->workspace();
    EXPECT_EQ(ws.palette(0)->geometry(), designStandard);
    EXPECT_FALSE(ws.palette(0)->isFloating());
    EXPECT_EQ(checked(*form), (std::vector<bool>{true, true, true, false, false, false, false}));
    // The too-short DefToolBarPos leaves all seven default rectangles null.
    EXPECT_EQ(ws.defaultRects(), PaletteRects{});
    // With WindowPos unusable the main window takes its design size of 630 x 470.
    EXPECT_EQ(form->size(), QSize(630, 470));
    // Read failures fall back silently; no message box is raised for any of them.
    EXPECT_TRUE(dialogs.boxes.empty()) << "layout reads never report";
}

TEST_F(WorkspaceTest, ResetDocksAndShowsEveryPaletteAtItsPlaceOfTheLastRun)
{
    QRect optionsBounds;
    {
        auto form = shownForm();
        // The first run shows the options palette (4) and stores its place at close.
        form->workspace().paletteAction(4)->trigger();
        optionsBounds = form->workspace().palette(4)->bounds();
        closeForm(form);
    }
    auto form = shownForm();
    TWorkspace &ws = form->workspace();
    ws.paletteAction(4)->trigger(); // hidden again
    ws.palette(5)->floatAt(QRect(300, 300, 80, 60));
    // Reset runs after palette 4 was hidden again and palette 5 was floated, so it must undo both.
    ws.resetAction()->trigger();
    settle();
    EXPECT_EQ(checked(*form), std::vector<bool>(kPaletteCount, true));
    for (int i = 0; i < kPaletteCount; ++i) {
        EXPECT_FALSE(ws.palette(i)->isFloating()) << i;
        EXPECT_TRUE(ws.paletteFlag(i)) << i;
        // A palette is shown after reset exactly when it has buttons, even though every flag is
        // on.
        EXPECT_EQ(ws.palette(i)->paletteVisible(), ws.palette(i)->hasButtons()) << i;
    }
    // The options palette goes back to the place stored by the last run, not to a design place.
    EXPECT_EQ(ws.palette(4)->geometry().topLeft(), optionsBounds.topLeft());
    // The menu band returns to x 0 of its row.
    EXPECT_EQ(ws.controlBar()->menuBand()->pos(), QPoint(0, ws.controlBar()->menuBand()->y()));
}

TEST_F(WorkspaceTest, ToolWindowsLeaveForACaptureAndOnlyThoseComeBack)
{
    auto form = shownForm();
    TWorkspace &ws = form->workspace();
    ws.palette(0)->floatAt(QRect(100, 450, 120, 60));
    // Palette 5 is floated but was never switched on, so its flag stays off.
    ws.palette(5)->floatAt(QRect(400, 450, 120, 60)); // its flag is off: stays hidden
    form->SetToolWindowsVisible(false);
    EXPECT_FALSE(ws.palette(0)->floatingWindow()->isVisible());
    EXPECT_TRUE(ws.paletteFlag(0)) << "hiding for a capture keeps the flag";
    // Showing again brings back only palettes whose flag is on; palette 5 stays hidden.
    form->SetToolWindowsVisible(true);
    EXPECT_TRUE(ws.palette(0)->floatingWindow()->isVisible());
    EXPECT_FALSE(ws.palette(5)->floatingWindow()->isVisible());
}

TEST_F(WorkspaceTest, TheMenuToolBarIsNeverNarrowerThan227)
{
    auto form = shownForm();
    auto *menu = form->findChild<QMenuBar *>(QStringLiteral("MenuToolBar"));
    // With no visible menu actions the menu bar's natural width would be smaller than the minimum.
    for (QAction *a : menu->actions())
        a->setVisible(false);
    form->workspace().controlBar()->relayout();
    // After relayout the width is clamped to exactly kMenuMinimumWidth.
    EXPECT_EQ(menu->width(), TControlBar::kMenuMinimumWidth);
}

// ---- dock panels --------------------------------------------------------------------------

class DockPanelsTest : public WorkspaceTest
{
protected:
    // Floats and shows both explorer forms so each test starts from the same undocked state.
    std::pair<TBaseDockForm *, TBaseDockForm *> explorers(TMainForm &form)
    {
        // The main window's own pair, taken out of the left panel it starts in.
        TBaseDockForm *dir = form.explorer()->dirForm();
        TBaseDockForm *nav = form.explorer()->navForm();
        for (auto *f : {dir, nav}) {
            f->setFloating(true);
            f->show();
        }
        return {dir, nav};
    }
};

TEST_F(DockPanelsTest, TheMagneticModeKeepsTheExplorersOutOfThePanels)
{
    auto form = shownForm();
    ASSERT_TRUE(form->options().MagneticFE) << "on by design";
    auto [dir, nav] = explorers(*form);
    // With MagneticFE on, an explorer may dock in no area.
    EXPECT_EQ(dir->allowedAreas(), Qt::NoDockWidgetArea);
    form->options().MagneticFE = false;
    // Changing the option alone does nothing; updateDockRules must be called to apply it.
    form->dockPanels().updateDockRules();
    EXPECT_EQ(nav->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
}

TEST_F(DockPanelsTest, ExplorersDockedOnEitherSideComeBackAfterARestart)
{
    {
        auto form = shownForm();
        form->options().MagneticFE = false;
        auto [dir, nav] = explorers(*form);
        // The magnetic mode is off first, since otherwise the form could not dock in the right
        // area.
        form->addDockWidget(Qt::RightDockWidgetArea, dir);
        dir->setFloating(false);
        settle();
        // The right panel was empty, so docking the first window sets its width to
        // kSidePanelWidth.
        EXPECT_EQ(form->dockPanels().panelWidth(Qt::RightDockWidgetArea), TDockPanels::kSidePanelWidth)
            << "the first window gives the empty panel its width";
        nav->setGeometry(QRect(500, 120, 220, 300));
        closeForm(form);
    }
    // The right panel's stream holds only the directory explorer; the navigation explorer floats
    // and is stored under its own key.
    const auto right = decodeDockPanel(*gui(QStringLiteral("RightDockPanel")).readBinary(QStringLiteral("DataStream")));
    ASSERT_TRUE(right);
    ASSERT_EQ(right->windows.size(), 1u);
    EXPECT_EQ(right->windows[0].className, QStringLiteral("TDirBDForm"));
    // Dock forms are stored under their class name; -1 marks the navigation explorer as floating
    // and 1 puts the directory explorer in the second site.
    EXPECT_EQ(gui(QStringLiteral("TNavBDForm")).readDword(QStringLiteral("DockSiteIndex")), quint32(-1));
    EXPECT_EQ(gui(QStringLiteral("TDirBDForm")).readDword(QStringLiteral("DockSiteIndex")), 1u);

    auto form = shownForm();
    auto [dir, nav] = explorers(*form);
    // The explorers are floated first, so the restore itself must dock the directory explorer on
    // the right.
    form->dockPanels().RestoreDockLayout(registry, true);
    settle();
    EXPECT_FALSE(dir->isFloating());
    EXPECT_EQ(form->dockWidgetArea(dir), Qt::RightDockWidgetArea);
    EXPECT_TRUE(nav->isFloating());
    // A floating explorer returns at its exact stored geometry.
    EXPECT_EQ(nav->geometry(), QRect(500, 120, 220, 300));
    EXPECT_FALSE(form->options().MagneticFE) << "restoring changes no option";
}

TEST_F(DockPanelsTest, WithoutTheFileExplorerOptionTheExplorersStayHidden)
{
    auto form = shownForm();
    auto [dir, nav] = explorers(*form);
    // With false the restore leaves both explorers hidden, whatever was stored.
    form->dockPanels().RestoreDockLayout(registry, false);
    EXPECT_FALSE(dir->isVisible());
    EXPECT_FALSE(nav->isVisible());
}

TEST_F(DockPanelsTest, MagneticExplorersStandGluedToTheMainWindowsLeftEdge)
{
    auto form = shownForm();
    auto [dir, nav] = explorers(*form);
    dir->resize(180, 200);
    nav->resize(180, 200);
    TDockPanels &panels = form->dockPanels();
    // Main window at 400, 100 and 601 high; with equal parts the explorers share the height: the
    // directory explorer gets 300 at the top, the navigation explorer starts at 100 + 300 = 400.
    ASSERT_TRUE(panels.snapMagnetic(QRect(400, 100, 630, 601), true));
    EXPECT_EQ(dir->frameGeometry().topLeft(), QPoint(400 - dir->frameGeometry().width(), 100));
    EXPECT_EQ(dir->frameGeometry().height(), 300);
    EXPECT_EQ(nav->frameGeometry().top(), 400);
    EXPECT_EQ(nav->frameGeometry().height(), 300);
    // Without equal parts the directory explorer keeps its height.
    ASSERT_TRUE(panels.snapMagnetic(QRect(400, 100, 630, 700), false));
    EXPECT_EQ(dir->frameGeometry().height(), 300);
    EXPECT_EQ(nav->frameGeometry().height(), 400);
    // A docked explorer ends the gluing.
    form->options().MagneticFE = false;
    panels.updateDockRules();
    form->addDockWidget(Qt::LeftDockWidgetArea, nav);
    nav->setFloating(false);
    // Once an explorer is docked, snapMagnetic does nothing and reports false.
    EXPECT_FALSE(panels.snapMagnetic(QRect(400, 100, 630, 601), true));
}

TEST_F(DockPanelsTest, TheTextPaneTakesOnlyTheBottomPanelAt65)
{
    auto form = shownForm();
    auto *pane = new TBaseDockForm(QStringLiteral("TFileOutputBDForm"), QStringLiteral("OutLanguage"), QString(), form.get());
    // The TextOutput role limits the pane to the bottom area.
    form->dockPanels().addDockWindow(pane, TDockPanels::Role::TextOutput);
    EXPECT_EQ(pane->allowedAreas(), Qt::BottomDockWidgetArea);
    QSignalSpy docked(&form->dockPanels(), &TDockPanels::textOutputDocked);
    form->addDockWidget(Qt::BottomDockWidgetArea, pane);
    settle();
    // Docking it emits textOutputDocked exactly once, and the pane gets kBottomPanelHeight.
    EXPECT_EQ(docked.count(), 1);
    EXPECT_EQ(pane->height(), TDockPanels::kBottomPanelHeight);
}

// ---- captures ---------------------------------------------------------------------------

// A screen of one colour.
class FakeGrabber : public ov::platform::IScreenGrabber
{
public:
    // A 40 x 30 screen at the origin; every grab is clipped to it.
    QRect screenRect() const override { return QRect(0, 0, 40, 30); }
    QImage grabArea(const QRect &rect) override
    {
        QImage image(rect.intersected(screenRect()).size(), QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    }
    // No active window, pointer or window under the point, so a capture can only use the whole
    // screen.
    std::optional<QRect> activeWindowRect(bool) override { return std::nullopt; }
    std::optional<ov::platform::PointerImage> pointer() override { return std::nullopt; }
    std::optional<QRect> windowRectAt(const QPoint &) override { return std::nullopt; }
};

TEST_F(WorkspaceTest, ACaptureHidesTheFloatingPalettesAndNeverLeavesTheProgramOutOfReach)
{
    FakeGrabber screen;
    grabber = &screen;
    // The same capture is checked once with and once without minimising after it.
    for (const bool minimiseAfter : {false, true}) {
        auto form = shownForm();
        form->options().MinAScan = minimiseAfter;
        TPalette *standard = form->workspace().palette(0);
        standard->floatAt(QRect(100, 450, 120, 60));
        // Starts true, so if the timer never fires during the capture the check below fails.
        bool paletteSeenDuringGrab = true;
        // Samples the floating palette's visibility 50 ms in, while the capture runs.
        QTimer::singleShot(50, [&] { paletteSeenDuringGrab = standard->floatingWindow()->isVisible(); });
        form->captureCommands().DeskMenuItemClick(false);
        QTest::qWait(400);
        EXPECT_FALSE(paletteSeenDuringGrab) << "floating palettes leave the screen for the grab";
        // The grabbed image is the whole fake screen, 40 x 30.
        EXPECT_EQ(form->document().image().size(), QSize(40, 30));
        // Without a tray, "minimise after capture" minimises: the task bar leads back.
        EXPECT_TRUE(form->isVisible()) << minimiseAfter;
        EXPECT_EQ(form->isMinimized(), minimiseAfter);
        // The floating palette comes back after the capture unless the main window was minimised.
        EXPECT_EQ(standard->floatingWindow()->isVisible(), !minimiseAfter);
        // Switched off before the form is destroyed at the end of the iteration.
        form->options().EndDlg = false;
    }
}

// A fresh start knows no folders but Windows ones: automatic files go to Orvisto in the
// user's pictures folder, made on first use, and the status bar says where a file went.
TEST_F(WorkspaceTest, AFreshStartWritesAutomaticFilesIntoThePicturesFolder)
{
    // The pictures folder is redirected into the test's config directory through a user-dirs.dirs
    // entry.
    const QString pictures = configDir.path() + QStringLiteral("/Bilder");
    QFile dirs(configDir.path() + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(QStringLiteral("XDG_PICTURES_DIR=\"%1\"\n").arg(pictures).toUtf8());
    dirs.close();
    FakeGrabber screen;
    grabber = &screen;
    auto form = shownForm();
    const QString folder = pictures + QStringLiteral("/Orvisto");
    EXPECT_EQ(form->options().OutDir, folder);
    EXPECT_EQ(form->options().ImgPath, folder) << "the open dialog no longer starts at c:\\";
    // Both folder options point into the pictures folder, but the subfolder is not created at
    // start.
    EXPECT_FALSE(QFileInfo::exists(folder)) << "made on first use, not at start";

    form->options().PersSave = true;
    // Automatic saving is switched on; with this file type the expected file below ends in .png.
    form->options().FileTyp = 8;
    form->captureCommands().DeskMenuItemClick(false);
    QTest::qWait(400);
    // The first automatic file is the option's file name plus 1 and the extension, inside the new
    // folder.
    const QString file = folder + QLatin1Char('/') + form->options().FileName + QStringLiteral("1.png");
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // The first status panel shows the full path of the written file.
    EXPECT_TRUE(form->statusPanels()->panelText(0).contains(file)) << form->statusPanels()->panelText(0).toStdString();
    form->options().EndDlg = false;
}

TEST(Options, OnlyEmptyAndWindowsShapedFoldersAreMapped)
{
    const struct
    {
        const char *stored;
        bool mapped;
    } cases[] = {{"", true}, {"c:\\", true}, {"C:\\Bilder\\Scans", true}, {"d:/x", true}, {"c:", true},
                 {"/home/u/shots", false}, {"relative/dir", false}, {"c:scans", false}};
    for (const auto &c : cases) {
        TOrvistoOptions o;
        o.OutDir = o.ImgPath = QString::fromUtf8(c.stored);
        AdaptWindowsFolders(o);
        EXPECT_EQ(o.OutDir == DefaultPictureFolder(), c.mapped) << c.stored;
        // Both options start equal and are mapped by the same rule, so they still match
        // afterwards.
        EXPECT_EQ(o.ImgPath, o.OutDir) << c.stored;
    }
}

// ---- idle enabling ------------------------------------------------------------------------

TEST(IdleCommands, GroupsFollowThePictureAndItsClass)
{
    struct Case
    {
        IdleSnapshot snapshot;
        CommandStates states;
    } cases[] = {
        {{false, false, QStringLiteral("jpg")}, {}},
        {{true, true, QStringLiteral("bmp")}, {true, true, true, true, false}},
        {{true, false, QStringLiteral("jpg")}, {true, false, false, true, true}},
        {{true, false, QStringLiteral("gif")}, {true, false, false, true, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(idleCommandStates(c.snapshot), c.states) << c.snapshot.formatPanel.toStdString();
}

TEST(IdleCommands, APassTouchesOnlyWhatDiffers)
{
    QAction save, view;
    IdleSnapshot now{true, true, QStringLiteral("bmp")};
    // Five groups: save belongs to group 0 and view to group 3; the lambda returns the current now
    // on each run.
    TIdleCommands idle({{&save}, {}, {}, {&view}, {}}, [&] { return now; }, nullptr);
    save.setEnabled(false);
    idle.run();
    EXPECT_TRUE(save.isEnabled());
    // Only save had to change; view was already enabled, so the count is 1.
    EXPECT_EQ(idle.changes(), 1);
    idle.run();
    // A second run with the same snapshot changes nothing.
    EXPECT_EQ(idle.changes(), 1);
    now.hasPicture = false;
    idle.run();
    EXPECT_FALSE(save.isEnabled());
    EXPECT_FALSE(view.isEnabled());
    // Losing the picture disables save and view, two more changes: 1 + 2 = 3.
    EXPECT_EQ(idle.changes(), 3);
}

TEST_F(WorkspaceTest, TheMainWindowsCommandsFollowThePictureAtIdleTime)
{
    auto form = shownForm();
    auto action = [&](const char *name) { return form->findChild<QAction *>(QLatin1String(name)); };
    for (const char *name : {"SaveAsMenuItem", "FastSaveMenuItem", "CopyMenuItem", "WinDimMenuItem", "FullScreenMenuItem"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    // Once a bitmap is set and events are processed, the idle pass enables the file and view
    // commands.
    form->document().setBitmap(QImage(8, 8, QImage::Format_RGB32));
    settle();
    for (const char *name : {"SaveAsMenuItem", "FastSaveMenuItem", "CopyMenuItem", "WinDimMenuItem", "FullScreenMenuItem"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    // JpgScaleMenuItem stays off after this bitmap is set.
    EXPECT_FALSE(action("JpgScaleMenuItem")->isEnabled());
    // A switch changed elsewhere shows on its palette button without opening the menu.
    form->options().Loupe = !form->options().Loupe;
    form->document().setBitmap(QImage(9, 9, QImage::Format_RGB32));
    // Read right after setBitmap, with no settle, the Loupe check already matches the option
    // changed outside the menu.
    EXPECT_EQ(action("LoupeMenuItem")->isChecked(), form->options().Loupe);
}

} // namespace
