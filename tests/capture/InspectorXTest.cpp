// The inspector on a real X server: another program's top-level with nested child windows
// of known borders, the pointer moved by xdotool, the screen read back with the grabber.
#include "ScreenPattern.h"
#include "XServerSession.h"

#include "capture/ContrClassForm.h"
#include "capture/ElementMark.h"
#include "capture/InspectorSession.h"
#include "hooks/HookBinding.h"
#include "platform/ScreenGrabber.h"
#include "platform/WindowElements.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using ov::test::XServerSession;

namespace {

void settle(int ms)
{
    ov::test::settleEvents(ms);
}

// Moves the real pointer with xdotool, then waits 50 ms so the next query sees the new position.
void movePointer(QPoint p)
{
    XServerSession::run(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    settle(50);
}

// Another program: its own connection, a top-level with a child with a grandchild, an
// input-only window and an unmapped one above them.
class HelperProgram
{
public:
    // A connection of its own, so these windows belong to a different X client than the code under
    // test.
    xcb_connection_t *c = nullptr;
    xcb_window_t top = 0, child = 0, grandchild = 0, inputOnly = 0, unmapped = 0;

    HelperProgram()
    {
        c = xcb_connect(nullptr, nullptr);
        xcb_screen_t *s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        top = window(s->root, 100, 100, 400, 300, 0, 0x2040a0);
        // A 200 x 120 window with a 4-pixel border has a 208 x 128 outer box, and its inside
        // starts 4 pixels in; the tests rebuild both from origin.
        child = window(top, 20, 30, 200, 120, 4, 0x30c050);
        // The grandchild's 54 x 44 outer box starts at (10, 10) of the child's inside, which is 14
        // pixels from the child's outer corner.
        grandchild = window(child, 10, 10, 50, 40, 2, 0xe0e020);
        inputOnly = xcb_generate_id(c);
        // An input-only window is never drawn; the tests expect lookups at its place, (110, 10) of
        // the child's inside, to find the child below it.
        xcb_create_window(c, 0, inputOnly, child, 100, 0, 80, 80, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                          nullptr);
        // Never mapped, so it is left out of the mapping loop; lookups where it would be must
        // still find the child.
        unmapped = window(child, 0, 60, 200, 60, 0, 0xff0000);
        // WM_CLASS holds two NUL-terminated strings, instance then class; the 17 bytes include
        // both NULs, and the test expects the class part.
        text(top, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, QByteArray("helper\0HelperTop\0", 17));
        text(top, atom("_NET_WM_NAME"), atom("UTF8_STRING"), QByteArray("Prüf-Fenster"));
        // Seven bytes leave out the final NUL, so the reader has to cope with a class string that
        // is not terminated.
        text(child, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, QByteArray("c\0Child", 7));
        // A STRING-typed WM_NAME is Latin-1; the test expects it decoded that way, not as UTF-8.
        text(child, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, QByteArray("Kind \xe4"));
        // Children are mapped first and the top-level last, so the whole tree appears at once when
        // the top-level is mapped.
        for (xcb_window_t w : {grandchild, inputOnly, child, top})
            xcb_map_window(c, w);
        xcb_flush(c);
    }
    ~HelperProgram() { xcb_disconnect(c); }

    // The top-level's inside on the screen, wherever the window manager put it.
    QPoint topOrigin()
    {
        xcb_screen_t *s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // Translating (0, 0) of the top-level to root coordinates gives the screen position of its
        // inside, past any frame the window manager added; the xcb reply must be released with
        // free.
        auto *t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, top, s->root, 0, 0), nullptr);
        const QPoint p(t->dst_x, t->dst_y);
        std::free(t);
        return p;
    }

    void destroy(xcb_window_t w)
    {
        xcb_destroy_window(c, w);
        xcb_flush(c);
    }

private:
    // An input-output window filled with colour, with a black border of the given width.
    xcb_window_t window(xcb_window_t parent, int x, int y, int w, int h, int border, uint32_t colour)
    {
        const xcb_window_t id = xcb_generate_id(c);
        const uint32_t values[] = {colour, 0x000000};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, parent, x, y, w, h, border, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL, values);
        return id;
    }
    void text(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const QByteArray &bytes)
    {
        // Format 8 makes the length a byte count, so embedded NULs are written as they are.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8, bytes.size(), bytes.constData());
    }
    xcb_atom_t atom(const char *name)
    {
        // only_if_exists is 0, so the atom is created if the server does not have it yet.
        auto *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    }
};

class InspectorXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        elements = ov::platform::createWindowElements();
        grabber = ov::platform::createScreenGrabber();
        ASSERT_TRUE(elements && grabber);
        helper = std::make_unique<HelperProgram>();
        // Wait until the window manager has framed and placed the window for good.
        settle(500);
        origin = helper->topOrigin();
        // The window manager may move the window again after it first appears, so origin is read
        // every 150 ms until two reads agree, up to 20 tries.
        for (int i = 0; i < 20; ++i) {
            settle(150);
            const QPoint now = helper->topOrigin();
            if (now == origin)
                break;
            origin = now;
        }
    }

    std::unique_ptr<ov::platform::IWindowElements> elements;
    std::unique_ptr<ov::platform::IScreenGrabber> grabber;
    std::unique_ptr<HelperProgram> helper;
    // Screen position of the top-level's inside; every expected rectangle in the tests is built
    // from it.
    QPoint origin;
};

} // namespace

TEST_F(InspectorXTest, TheInnermostViewableWindowAndItsDataAreFound)
{
    const QRect childOuter(origin + QPoint(20, 30), QSize(208, 128));
    const QPoint childInside = childOuter.topLeft() + QPoint(4, 4);
    const QRect grandOuter(childInside + QPoint(10, 10), QSize(54, 44));
    const struct
    {
        QPoint at;
        xcb_window_t expected;
    } cases[] = {
        {origin + QPoint(5, 5), helper->top},
        {childOuter.topLeft(), helper->child},                  // the border belongs to the window
        {childInside + QPoint(50, 80), helper->child},           // under the unmapped window
        {childInside + QPoint(110, 10), helper->child},         // under the input-only window
        {grandOuter.topLeft() + QPoint(1, 1), helper->grandchild},
        {grandOuter.bottomRight(), helper->grandchild},
        {grandOuter.bottomRight() + QPoint(1, 1), helper->child},
    };
    // Every case is checked at the real pointer position, so pointerPosition and elementAt are
    // tested together.
    for (const auto &c : cases) {
        movePointer(c.at);
        EXPECT_EQ(elements->pointerPosition(), c.at);
        EXPECT_EQ(elements->elementAt(c.at), std::optional<quint32>(c.expected))
            << c.at.x() << "," << c.at.y();
    }

    const auto top = elements->element(helper->top);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->className, QStringLiteral("HelperTop"));
    EXPECT_EQ(top->title, QStringLiteral("Prüf-Fenster"));
    // The top-level has no border, so its outer box is exactly its 400 x 300 inside.
    EXPECT_EQ(top->outerRect, QRect(origin, QSize(400, 300)));
    const auto child = elements->element(helper->child);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->className, QStringLiteral("Child")) << "no closing NUL";
    EXPECT_EQ(child->title, QString::fromUtf8("Kind ä")) << "WM_NAME is Latin-1";
    EXPECT_EQ(child->outerRect, childOuter);
    const auto grand = elements->element(helper->grandchild);
    ASSERT_TRUE(grand);
    // Windows without these properties give empty optionals, not empty strings.
    EXPECT_FALSE(grand->className);
    EXPECT_FALSE(grand->title);
    EXPECT_EQ(grand->outerRect, grandOuter);
    // (1270, 1010) lies outside all the helper's windows, so the root window is expected there.
    EXPECT_EQ(elements->elementAt(QPoint(1270, 1010)), std::optional<quint32>(
        xcb_setup_roots_iterator(xcb_get_setup(helper->c)).data->root)) << "the desktop";

    // A window that is gone answers nothing, and the connection lives on.
    helper->destroy(helper->grandchild);
    settle(100);
    // Asking about a destroyed window gives nothing, and the lookup at its place falls through to
    // the child.
    EXPECT_FALSE(elements->element(helper->grandchild));
    EXPECT_EQ(elements->elementAt(grandOuter.topLeft() + QPoint(1, 1)), std::optional<quint32>(helper->child));
    EXPECT_TRUE(elements->pointerPosition());
}

TEST_F(InspectorXTest, TheMarkInvertsExactlyTheOuterBandAndLeavesNothingBehind)
{
    const QRect childOuter(origin + QPoint(20, 30), QSize(208, 128));
    const QRect grandOuter(childOuter.topLeft() + QPoint(14, 14), QSize(54, 44));
    const QRect area = QRect(origin, QSize(400, 300));
    // The pointer is parked away from the area so it does not appear in the grabs.
    movePointer(QPoint(1200, 1000));
    const QImage before = grabber->grabArea(area).copy();

    ov::capture::ElementMark mark;
    // The mark's own windows are ignored by the lookup, so it still finds the window underneath
    // them.
    elements->setIgnored(mark.windowIds());
    for (const bool whole : {false, true}) {
        // Returning to the grandchild after the child shows that moving the mark leaves no
        // inverted pixels behind.
        for (const QRect &target : {grandOuter, childOuter, grandOuter}) {
            mark.show(target, whole);
            settle(300);
            const QImage now = grabber->grabArea(area).copy();
            int wrong = 0;
            for (int y = 0; y < area.height(); ++y) {
                for (int x = 0; x < area.width(); ++x) {
                    const QPoint p = area.topLeft() + QPoint(x, y);
                    // The band is the outer 3 pixels of the target; for the 54 x 44 grandchild box
                    // that is every pixel outside the inner 48 x 38. With whole set, the entire
                    // rectangle counts.
                    const bool inBand = target.contains(p) && (whole || !target.adjusted(3, 3, -3, -3).contains(p));
                    const QRgb was = before.pixel(x, y) & 0xffffff;
                    // Inverting flips all 24 colour bits, so a band pixel must be exactly the
                    // complement of what was there before.
                    const QRgb expected = inBand ? (~was & 0xffffff) : was;
                    if ((now.pixel(x, y) & 0xffffff) != expected)
                        ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0) << "whole " << whole << " target " << target.x() << "," << target.y();
            // The mark windows are looked through.
            EXPECT_EQ(elements->elementAt(target.topLeft()),
                      std::optional<quint32>(target == grandOuter ? helper->grandchild : helper->child));
        }
    }
    mark.hide();
    settle(300);
    EXPECT_EQ(ov::test::differingPixels(grabber->grabArea(area), before), 0);
}

TEST(PointerGrabHook, AReleaseAnywhereOnTheScreenReachesTheWindowOnce)
{
    QWidget window;
    window.setGeometry(50, 50, 200, 100);
    window.show();
    settle(500);
    ov::hooks::PointerGrabHookBinding hooks;
    QList<QPoint> releases;
    QObject::connect(&hooks, &ov::hooks::HookBinding::leftButtonReleased, [&](QPoint p) { releases << p; });
    // InstallHook is expected to return 1 when the grab takes effect.
    EXPECT_EQ(hooks.InstallHook(&window), 1);
    settle(100);
    // (900, 700) is far outside the 200 x 100 window, so the release only arrives because of the
    // grab.
    movePointer(QPoint(900, 700));
    XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
    XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    settle(200);
    ASSERT_EQ(releases.size(), 1);
    EXPECT_EQ(releases.front(), QPoint(900, 700));
    EXPECT_EQ(hooks.UninstallHook(), 1);
    // After UninstallHook no widget may still hold the mouse, otherwise the click below would be
    // captured again.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    settle(200);
    EXPECT_EQ(releases.size(), 1) << "ungrabbed: other windows get their clicks";
}

TEST_F(InspectorXTest, TheInformationWindowFollowsThePointerAndEndingLeavesTheScreenAsItWas)
{
    const QRect childOuter(origin + QPoint(20, 30), QSize(208, 128));
    const QRect grandOuter(childOuter.topLeft() + QPoint(14, 14), QSize(54, 44));
    const QRect area(origin, QSize(400, 300));
    movePointer(QPoint(1200, 1000));
    const QImage before = grabber->grabArea(area).copy();

    ov::hooks::HookBinding noHook;
    int restored = 0;
    ov::capture::InspectorSession::Services s;
    s.elements = elements.get();
    s.grabber = grabber.get();
    s.hooks = &noHook;
    s.showProgram = [&] { ++restored; };
    ov::capture::InspectorSession session(s);
    session.start(false);
    ov::capture::TContrClassForm *form = session.form();
    ASSERT_NE(form, nullptr);
    // The form is moved away from the helper's area so it does not cover the pixels being checked.
    form->move(700, 600);
    settle(400);
    // Starts picking, after which the fields follow the element under the pointer.
    emit form->pickPressed();

    movePointer(grandOuter.center());
    settle(150);
    EXPECT_EQ(form->WinHandleEdit()->text(), QString::number(helper->grandchild));
    EXPECT_EQ(form->DimAlignEdit()->text(), "54x44");
    movePointer(childOuter.topLeft() + QPoint(100, 100));
    settle(300);
    EXPECT_EQ(form->ClassNameEdit()->text(), "Child");
    EXPECT_EQ(form->WinTitleEdit()->text(), QString::fromUtf8("Kind ä"));
    EXPECT_EQ(form->DimAlignEdit()->text(), "208x128");
    EXPECT_EQ(form->CurPosAlignEdit()->text(), QStringLiteral("X = %1   Y = %2")
                                                   .arg(childOuter.left() + 100)
                                                   .arg(childOuter.top() + 100));
    // Only the child's band differs from the screen before, and it is inverted.
    const QImage marked = grabber->grabArea(area).copy();
    // Pixels under the form are skipped because the window manager decides where it finally sits.
    const QRect formFrame = form->frameGeometry(); // wherever the window manager put it
    int wrong = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QPoint p = area.topLeft() + QPoint(x, y);
            if (formFrame.contains(p))
                continue;
            const bool inBand = childOuter.contains(p) && !childOuter.adjusted(3, 3, -3, -3).contains(p);
            const QRgb was = before.pixel(x, y) & 0xffffff;
            if ((marked.pixel(x, y) & 0xffffff) != (inBand ? (~was & 0xffffff) : was))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "form at " << formFrame.x() << "," << formFrame.y();

    // Another program reads the six lines from the clipboard while we serve it.
    form->CopyButton()->click();
    settle(100);
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    ASSERT_TRUE(xclip.waitForStarted(5000));
    QElapsedTimer waited;
    waited.start();
    // The clipboard owner has to answer xclip's selection request from its event loop, so events
    // keep being processed while xclip runs.
    while (xclip.state() != QProcess::NotRunning && waited.elapsed() < 5000)
        settle(20);
    ASSERT_EQ(xclip.state(), QProcess::NotRunning);
    const QStringList lines = QString::fromUtf8(xclip.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Klasse: Child"));
    EXPECT_EQ(lines[1], QStringLiteral("Handle: %1").arg(helper->child));
    EXPECT_EQ(lines[2], QString::fromUtf8("Fenstertitel: Kind ä"));
    EXPECT_EQ(lines[3], QStringLiteral("Modul: "));
    EXPECT_EQ(lines[4], QStringLiteral("Cursorposition X/Y: X = %1   Y = %2").arg(childOuter.left() + 100).arg(childOuter.top() + 100));
    EXPECT_EQ(lines[5], QString::fromUtf8("Maße: 208x128"));

    form->close();
    settle(300);
    // Closing the form ends the session, shows the program exactly once and leaves the screen as
    // it was before.
    EXPECT_FALSE(session.running());
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(ov::test::differingPixels(grabber->grabArea(area), before), 0);
}
