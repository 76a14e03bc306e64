// The inspector against a scripted window tree: what a round asks, what it reports, and
// that every way of ending gives the program back.
#include "FakeDialogService.h"
#include "app/commands/CommandSet.h"
#include "app/options/Options.h"
#include "capture/CaptureCommands.h"
#include "capture/ContrClassForm.h"
#include "capture/ElementInspector.h"
#include "capture/InspectorSession.h"
#include "document/Document.h"
#include "hooks/HookBinding.h"
#include "i18n/TextSource.h"
#include "platform/WindowElements.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QCheckBox>
#include <QMap>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ov::capture;
using ov::platform::WindowElement;

namespace {

// Windows as rectangles, the last one topmost; the pointer where the test puts it.
class FakeElements : public ov::platform::IWindowElements
{
public:
    // Each query returns whatever the test last stored here.
    QPoint pointer;
    QList<WindowElement> windows;
    // Ids listed here make element() fail, as if the window had closed between the search and the
    // read.
    QList<quint32> vanished;
    // Counts calls to pointerPosition, elementAt and element, so tests can check how much work
    // each tick does.
    int pointerQueries = 0, searches = 0, reads = 0;
    QList<quint32> ignored;

    std::optional<QPoint> pointerPosition() override
    {
        ++pointerQueries;
        return pointer;
    }
    std::optional<quint32> elementAt(const QPoint &p) override
    {
        ++searches;
        // Walks from the back of the list, so the last window that contains the point wins,
        // matching the topmost-last order.
        for (qsizetype i = windows.size() - 1; i >= 0; --i)
            if (windows[i].outerRect.contains(p))
                return windows[i].id;
        return 1; // the desktop
    }
    std::optional<WindowElement> element(quint32 id) override
    {
        ++reads;
        if (vanished.contains(id))
            return std::nullopt;
        for (const WindowElement &w : windows)
            if (w.id == id)
                return w;
        // Any id not in the list, including 1, reads as a 1280x1024 element with neither class nor
        // title.
        return WindowElement{1, std::nullopt, std::nullopt, QRect(0, 0, 1280, 1024)};
    }
    void setIgnored(const QList<quint32> &w) override { ignored = w; }
};

class Texts : public ov::i18n::ITextSource
{
public:
    QString GetText(const QString &key) const override
    {
        static const QMap<QString, QString> t{{"statbar_classelement_not_here", "(n/a)"},
                                              {"contrclassform_wintext_nowintitle", "(untitled)"},
                                              {"statbar_classelement_name", "Class: "},
                                              {"statbar_classelement_handle", "Handle: "},
                                              {"statbar_std_txt", "Ready"}};
        // Keys missing from the map yield an empty QString.
        return t.value(key);
    }
};

WindowElement window(quint32 id, QRect r, std::optional<QString> cls, std::optional<QString> title)
{
    return WindowElement{id, std::move(cls), std::move(title), r};
}

// Collects everything the inspector pushes to its display callbacks: each marked rectangle, the
// unmark count, the last info shown with its count, and the last status text.
struct Recorder
{
    QList<QRect> marks;
    int unmarks = 0;
    ElementInfo shown;
    int infos = 0;
    QString status;
};

// The default own rectangle is empty and so contains no point, which means the own-window check
// never blocks these tests unless a rectangle is passed.
ElementInspector::Services services(FakeElements &elements, Texts &texts, Recorder &r, QRect own = {})
{
    ElementInspector::Services s;
    s.elements = &elements;
    s.texts = &texts;
    s.ownWindowRect = [own] { return own; };
    s.mark = [&r](const WindowElement &e) { r.marks << e.outerRect; };
    s.unmark = [&r] { ++r.unmarks; };
    s.showInfo = [&r](const ElementInfo &i) {
        r.shown = i;
        ++r.infos;
    };
    s.setStatusText = [&r](const QString &t) { r.status = t; };
    return s;
}

} // namespace

TEST(ElementInspector, ARoundAtRestAsksOnlyForThePointerAndANewElementIsReadOnce)
{
    FakeElements elements;
    elements.windows = {window(10, QRect(100, 100, 400, 300), QStringLiteral("XTerm"), QStringLiteral("shell")),
                        window(11, QRect(150, 150, 50, 20), QStringLiteral("Button"), std::nullopt)};
    Texts texts;
    Recorder r;
    ElementInspector inspector(services(elements, texts, r));

    elements.pointer = QPoint(120, 120);
    inspector.tick();
    ASSERT_EQ(inspector.lastElement(), 10u);
    EXPECT_EQ(r.shown.className, "XTerm");
    EXPECT_EQ(r.shown.handle, "10");
    EXPECT_EQ(r.shown.title, "shell");
    EXPECT_EQ(r.shown.module, "");
    EXPECT_EQ(r.shown.cursor, "X = 120   Y = 120");
    EXPECT_EQ(r.shown.dimensions, "400x300");

    for (int i = 0; i < 5; ++i)
        inspector.tick();
    // One query from the first tick plus one from each of the five idle ticks makes 6; the pointer
    // is still asked every tick even when nothing else happens.
    EXPECT_EQ(elements.pointerQueries, 6);
    EXPECT_EQ(elements.searches, 1) << "a pointer at rest is not searched again";
    EXPECT_EQ(elements.reads, 1);

    // Within the same element: searched, not read again; the cursor text follows.
    elements.pointer = QPoint(130, 125);
    inspector.tick();
    // The pointer moved but stayed inside element 10, so it is searched again but not read again,
    // and it is not marked again.
    EXPECT_EQ(elements.reads, 1);
    EXPECT_EQ(r.shown.cursor, "X = 130   Y = 125");
    EXPECT_EQ(r.marks.size(), 1);

    // Onto the child and back: each change marks once, the old mark goes with the new.
    elements.pointer = QPoint(160, 160);
    inspector.tick();
    EXPECT_EQ(r.shown.className, "Button");
    EXPECT_EQ(r.shown.title, "(untitled)");
    elements.pointer = QPoint(120, 120);
    inspector.tick();
    // Three element changes give three marks; the inspector never calls unmark between them, so
    // replacing one mark with the next is left to the mark callback.
    EXPECT_EQ(r.marks, (QList<QRect>{QRect(100, 100, 400, 300), QRect(150, 150, 50, 20), QRect(100, 100, 400, 300)}));
    EXPECT_EQ(r.unmarks, 0);
    inspector.finish();
    // Only finish removes the mark, and it also forgets the last element.
    EXPECT_EQ(r.unmarks, 1);
    EXPECT_FALSE(inspector.lastElement());
}

TEST(ElementInspector, TheDesktopAMissingClassAndALongTitleHaveTheirTexts)
{
    FakeElements elements;
    // Thirty 't' characters plus one emoji that takes two UTF-16 units, 32 units in all.
    const QString longTitle = QString(30, QLatin1Char('t')) + QString::fromUcs4(U"\U0001F600", 1);
    elements.windows = {window(20, QRect(0, 0, 10, 10), std::nullopt, longTitle)};
    Texts texts;
    Recorder r;
    ElementInspector inspector(services(elements, texts, r));
    elements.pointer = QPoint(5, 5);
    inspector.tick();
    EXPECT_EQ(r.shown.className, "(n/a)");
    // The result is 29 't's with the emoji gone entirely, so the title is shortened without
    // splitting the surrogate pair.
    EXPECT_EQ(r.shown.title, QString(29, QLatin1Char('t')));
    elements.pointer = QPoint(600, 600);
    inspector.tick();
    // (600,600) lies outside window 20, so the fake falls back to desktop id 1 and its 1280x1024
    // rectangle.
    EXPECT_EQ(r.shown.handle, "1");
    EXPECT_EQ(r.shown.dimensions, "1280x1024");
}

TEST(ElementInspector, AVanishedWindowEndsTheRoundAndTheNextOneTriesAgain)
{
    FakeElements elements;
    elements.windows = {window(30, QRect(0, 0, 100, 100), QStringLiteral("A"), std::nullopt),
                        window(31, QRect(200, 0, 100, 100), QStringLiteral("B"), std::nullopt)};
    Texts texts;
    Recorder r;
    ElementInspector inspector(services(elements, texts, r));
    elements.pointer = QPoint(10, 10);
    inspector.tick();
    // Window 31 is still found by elementAt, but reading it fails.
    elements.vanished = {31};
    elements.pointer = QPoint(210, 10);
    inspector.tick();
    EXPECT_EQ(inspector.lastElement(), 30u) << "the last element stays";
    // On a failed read the shown info keeps the earlier cursor text and is not updated for the new
    // position.
    EXPECT_EQ(r.shown.cursor, "X = 10   Y = 10");
    elements.vanished.clear();
    inspector.tick();
    // Because the failed round was not recorded as handled, the same unchanged pointer is searched
    // and read again on the next tick.
    EXPECT_EQ(inspector.lastElement(), 31u) << "the same pointer is looked at again";
}

TEST(ElementInspector, OverItsOwnWindowNothingChanges)
{
    FakeElements elements;
    elements.windows = {window(40, QRect(0, 0, 500, 500), QStringLiteral("A"), std::nullopt)};
    Texts texts;
    Recorder r;
    ElementInspector inspector(services(elements, texts, r, QRect(300, 300, 100, 100)));
    elements.pointer = QPoint(10, 10);
    inspector.tick();
    elements.pointer = QPoint(350, 350);
    // (350,350) is inside the own rectangle (300,300,100,100), so the tick makes no search and
    // leaves the shown info and mark unchanged.
    inspector.tick();
    EXPECT_EQ(elements.searches, 1);
    EXPECT_EQ(r.shown.cursor, "X = 10   Y = 10");
    EXPECT_EQ(r.marks.size(), 1);
}

TEST(ElementInspector, StatusBarModeWritesPanelZeroAsPlainText)
{
    FakeElements elements;
    elements.windows = {window(50, QRect(0, 0, 100, 100), QStringLiteral("<b>Evil</b>"), std::nullopt)};
    Texts texts;
    Recorder r;
    ElementInspector inspector(services(elements, texts, r));
    inspector.setStatusBarMode(true);
    elements.pointer = QPoint(1, 1);
    inspector.tick();
    // The class name reaches the status text exactly as read, markup included, and the info panel
    // is not called at all in this mode.
    EXPECT_EQ(r.status, "Class: <b>Evil</b> - Handle: 50");
    EXPECT_EQ(r.infos, 0);
}

TEST(ElementInspector, TheClipboardGetsTheSixLinesOfTheFields)
{
    const ElementInfo info{"XTerm", "4194317", "shell", "", "X = 5   Y = 6", "484x316"};
    // The labels are fixed German text rather than looked up in Texts; the six fields are joined
    // by newlines with no trailing newline, and an empty module still gets its line.
    EXPECT_EQ(ElementInspector::clipboardText(info),
              QString::fromUtf8("Klasse: XTerm\nHandle: 4194317\nFenstertitel: shell\nModul: \n"
                                "Cursorposition X/Y: X = 5   Y = 6\nMaße: 484x316"));
}

TEST(ElementInspector, TheTimerTicksEveryTenMillisecondsWhilePicking)
{
    FakeElements elements;
    Texts texts;
    Recorder r;
    ElementInspector inspector(services(elements, texts, r));
    inspector.startPicking();
    EXPECT_TRUE(inspector.picking());
    // 120 ms at a 10 ms interval could give about 12 ticks; only 3 are required, which leaves room
    // for a slow event loop.
    QTest::qWait(120);
    inspector.stopPicking();
    const int asked = elements.pointerQueries;
    EXPECT_GE(asked, 3);
    QTest::qWait(60);
    // No queries arrive after stopPicking, so the timer is really stopped.
    EXPECT_EQ(elements.pointerQueries, asked);
}

namespace {

// The inspector as the menus start it, with the main window's part counted.
struct Program
{
    ov::app::TOrvistoOptions options;
    ov::document::TDocument document;
    ov::test::FakeDialogService dialogs;
    FakeElements elements;
    Texts texts;
    // A default-built binding never emits leftButtonReleased, so picking only stops when the
    // session ends.
    ov::hooks::HookBinding hooks; // the null binding: no release is ever reported
    int hidden = 0, restored = 0;
    // Records each enable or disable of the tray menu in order.
    QList<bool> trayMenu;
    QString status;
    std::unique_ptr<CaptureCommands> capture;

    Program()
    {
        elements.windows = {window(60, QRect(0, 0, 300, 300), QStringLiteral("XTerm"), QStringLiteral("shell"))};
        CaptureCommands::Services cs;
        cs.options = &options;
        cs.document = &document;
        cs.dialogs = &dialogs;
        cs.texts = &texts;
        cs.windowElements = &elements;
        cs.hooks = &hooks;
        cs.hideProgram = [this] { ++hidden; };
        cs.showProgram = [] {};
        cs.restoreProgram = [this] { ++restored; };
        cs.setStatusText = [this](const QString &t) { status = t; };
        cs.setTrayMenuEnabled = [this](bool on) { trayMenu << on; };
        capture = std::make_unique<CaptureCommands>(cs);
    }
    // Looks up a named command and reports whether it is enabled; an unknown name is not checked
    // for here.
    bool trayEntry(const char *name) { return capture->commands().find(QLatin1String(name))->isEnabled(); }
};

} // namespace

TEST(InspectorSession, EveryWayOfEndingGivesTheProgramBack)
{
    const struct
    {
        const char *way;
        std::function<void(Program &)> end;
    } ways[] = {
        {"Schließen", [](Program &p) { p.capture->inspector()->form()->CloseButton()->click(); }},
        {"Esc in the window",
         [](Program &p) { QTest::keyClick(p.capture->inspector()->form(), Qt::Key_Escape); }},
        {"window manager close", [](Program &p) { p.capture->inspector()->form()->close(); }},
        {"Esc in the main window", [](Program &p) { EXPECT_TRUE(p.capture->inspectorEscape()); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        Program p;
        // With ScanTool set to 8, ScanClick is expected to open the inspector session.
        p.options.ScanTool = 8;
        p.capture->ScanClick(false);
        ASSERT_TRUE(p.capture->inspectorRunning());
        TContrClassForm *form = p.capture->inspector()->form();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        // Moved so that the default pointer at (0,0) falls on window 60 and not on the form, which
        // the inspector would otherwise skip.
        form->move(900, 700); // away from the pointer
        EXPECT_EQ(p.hidden, 1);
        EXPECT_FALSE(p.trayEntry("WE3MenuItem"));
        EXPECT_FALSE(p.trayEntry("Scan2MenuItem"));
        // Starting the session disables the tray menu once and the two tray entries with it.
        EXPECT_EQ(p.trayMenu, QList<bool>{false});

        // The pick button starts the timer; without a hook it keeps running.
        QTest::mousePress(form->ActionSpeedButton(), Qt::LeftButton);
        EXPECT_TRUE(p.capture->inspector()->inspector().picking());
        // The 40 ms wait lets the 10 ms timer tick, so the form shows window 60's class.
        QTest::qWait(40);
        EXPECT_EQ(form->ClassNameEdit()->text(), "XTerm");

        w.end(p);
        // Lets deferred teardown run before checking that the session is gone.
        QApplication::processEvents();
        EXPECT_FALSE(p.capture->inspectorRunning());
        EXPECT_FALSE(p.capture->inspector()->inspector().picking());
        EXPECT_EQ(p.capture->inspector()->form(), nullptr);
        EXPECT_EQ(p.restored, 1);
        // Every way of ending makes exactly one restoreProgram call and re-enables the tray menu
        // once, so the two entries become usable again.
        EXPECT_EQ(p.trayMenu, (QList<bool>{false, true}));
        EXPECT_TRUE(p.trayEntry("WE3MenuItem"));
        EXPECT_TRUE(p.trayEntry("Scan2MenuItem"));
        EXPECT_FALSE(p.capture->busy());
    }
}

TEST(InspectorSession, TheCopyButtonPutsTheFieldsOnTheClipboard)
{
    Program p;
    // WEMenuItemClick opens the same session directly.
    p.capture->WEMenuItemClick();
    TContrClassForm *form = p.capture->inspector()->form();
    ASSERT_NE(form, nullptr);
    form->move(900, 700); // away from the pointer
    p.elements.pointer = QPoint(7, 8);
    // A single manual tick fills the form, so the clipboard text does not depend on timer timing.
    p.capture->inspector()->inspector().tick();
    form->CopyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromUtf8("Klasse: XTerm\nHandle: 60\nFenstertitel: shell\nModul: \n"
                                "Cursorposition X/Y: X = 7   Y = 8\nMaße: 300x300"));
    // The module field is disabled and the class field is read-only, since the form only displays.
    EXPECT_FALSE(form->ModuleEdit()->isEnabled());
    EXPECT_TRUE(form->ClassNameEdit()->isReadOnly());
    // Ends the session so the form does not outlive the test.
    p.capture->inspectorEscape();
}

TEST(InspectorSession, StatusBarModeHidesNothingAndEndsWithEsc)
{
    Program p;
    p.options.CtrlScanInStatbar = true;
    p.capture->WEMenuItemClick();
    // In status-bar mode one message box is shown instead of the form, and the program stays
    // visible.
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    EXPECT_EQ(p.capture->inspector()->form(), nullptr);
    EXPECT_EQ(p.hidden, 0);
    EXPECT_TRUE(p.capture->inspector()->inspector().picking());
    p.elements.pointer = QPoint(3, 3);
    QTest::qWait(40);
    EXPECT_EQ(p.status, "Class: XTerm - Handle: 60");
    EXPECT_TRUE(p.capture->inspectorEscape());
    EXPECT_FALSE(p.capture->inspector()->inspector().picking());
    // Ending the session resets the status bar to the text of statbar_std_txt.
    EXPECT_EQ(p.status, "Ready");
    // A second Esc returns false, which lets the main window handle the key itself.
    EXPECT_FALSE(p.capture->inspectorEscape()) << "nothing left to end";
}

TEST(HookBinding, TheNullBindingDoesNothingAndAnswersZero)
{
    ov::hooks::HookBinding hooks;
    QWidget w;
    int released = 0;
    QObject::connect(&hooks, &ov::hooks::HookBinding::leftButtonReleased, [&] { ++released; });
    EXPECT_EQ(hooks.InstallHook(&w), 0);
    EXPECT_EQ(hooks.UninstallHook(), 0);
    EXPECT_EQ(hooks.InstallHook2(&w), 0);
    EXPECT_EQ(hooks.UninstallHook2(), 0);
    EXPECT_EQ(hooks.ShowAviFrame(300, 1, 1, 1), 0);
    EXPECT_EQ(hooks.HideAviFrame(), 0);
    // A real click on the widget does not produce the release signal from the null binding.
    QTest::mouseClick(&w, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(released, 0);
}
