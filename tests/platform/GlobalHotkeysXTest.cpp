/*
 * Drives GlobalHotkeys in an X server session. xdotool sends the key presses, and the identifiers
 * emitted by activated are collected. Each press call connects, sends the keys, pumps events for
 * 300 ms and disconnects, so every call sees only its own activations. The tests cover lock keys,
 * refused duplicates, freeing a combination, and a combination that another X client has grabbed
 * first.
 */
#include "platform/GlobalHotkeys.h"

#include "XServerSession.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using ov::platform::GlobalHotkeys;
using ov::test::XServerSession;

namespace {

// Processes events in slices of at most 10 ms until the deadline, so that key events arriving on
// the X connection get dispatched as activated signals.
void settle(int ms)
{
    QDeadlineTimer t(ms);
    while (!t.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Returns the identifiers in the order they fired, or an empty vector when nothing fired.
std::vector<int> press(GlobalHotkeys &keys, const QStringList &xdotoolKeys)
{
    std::vector<int> got;
    auto c = QObject::connect(&keys, &GlobalHotkeys::activated, [&](int id, quint32) { got.push_back(id); });
    XServerSession::run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + xdotoolKeys);
    settle(300);
    // The lambda holds `got` by reference, so it must be disconnected before `got` goes out of
    // scope on return.
    QObject::disconnect(c);
    return got;
}

} // namespace

TEST(GlobalHotkeys, CtrlLettersReachUsAlsoWithCapsLockAndNumLock)
{
    GlobalHotkeys keys;
    ASSERT_TRUE(keys.available());
    ASSERT_TRUE(keys.registerHotkey(2, Qt::ControlModifier, Qt::Key_E));
    EXPECT_EQ(press(keys, {"ctrl+e"}), std::vector<int>{2});
    // Only the exact modifier set counts. A bare e and Alt+E are both ignored.
    EXPECT_TRUE(press(keys, {"e"}).empty()) << "the letter alone is not ours";
    EXPECT_TRUE(press(keys, {"alt+e"}).empty());

    // Num_Lock toggles a lock state. It is pressed again two lines below, and Caps_Lock likewise
    // at the end, so that later presses and tests start unlocked.
    press(keys, {"Num_Lock"});
    EXPECT_EQ(press(keys, {"ctrl+e"}), std::vector<int>{2}) << "NumLock on";
    press(keys, {"Num_Lock"});
    press(keys, {"Caps_Lock"});
    EXPECT_EQ(press(keys, {"ctrl+e"}), std::vector<int>{2}) << "CapsLock on";
    press(keys, {"Caps_Lock"});
}

TEST(GlobalHotkeys, ACombinationIsOursOnlyOnce)
{
    GlobalHotkeys keys;
    ASSERT_TRUE(keys.registerHotkey(1, Qt::ControlModifier, Qt::Key_Y));
    // The same combination under another identifier is refused, and the line after shows that a
    // taken identifier is refused even with a free combination.
    EXPECT_FALSE(keys.registerHotkey(5, Qt::ControlModifier, Qt::Key_Y)) << "two hotkeys on one letter";
    EXPECT_FALSE(keys.registerHotkey(1, Qt::ControlModifier, Qt::Key_B)) << "the identifier is taken";
    // The first registration keeps working after both refusals.
    EXPECT_EQ(press(keys, {"ctrl+y"}), std::vector<int>{1});
}

TEST(GlobalHotkeys, AChangedChoiceFreesTheOldCombination)
{
    GlobalHotkeys keys;
    ASSERT_TRUE(keys.registerHotkey(1, Qt::ControlModifier, Qt::Key_A));
    // unregisterAll releases the grab, so the identifier can be reused and Ctrl+A is no longer
    // reported.
    keys.unregisterAll();
    ASSERT_TRUE(keys.registerHotkey(1, Qt::ControlModifier, Qt::Key_B));
    EXPECT_TRUE(press(keys, {"ctrl+a"}).empty()) << "the old combination is free again";
    EXPECT_EQ(press(keys, {"ctrl+b"}), std::vector<int>{1});
}

TEST(GlobalHotkeys, ACombinationAnotherProgramHoldsIsRefused)
{
    // Another client grabs Ctrl+K first.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_key_symbols_t *syms = xcb_key_symbols_alloc(other);
    // Looks up the keycodes for keysym 'k'. The returned array belongs to the caller and is freed
    // at the end of the test.
    xcb_keycode_t *k = xcb_key_symbols_get_keycode(syms, 'k');
    ASSERT_NE(k, nullptr);
    // A checked grab on the root window returns any error at once. A null error means this
    // separate client now holds Control+K.
    xcb_generic_error_t *e = xcb_request_check(
        other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL, k[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(e, nullptr);

    GlobalHotkeys keys;
    // Because the other client holds the grab, registration fails and leaves identifier 3
    // unregistered.
    EXPECT_FALSE(keys.registerHotkey(3, Qt::ControlModifier, Qt::Key_K));
    EXPECT_FALSE(keys.isRegistered(3));
    EXPECT_TRUE(keys.registerHotkey(4, Qt::ControlModifier, Qt::Key_G)) << "others still work";

    // Disconnecting the other client also ends its grab on the X server.
    free(k);
    xcb_key_symbols_free(syms);
    xcb_disconnect(other);
}
