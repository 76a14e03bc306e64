/*
 * Checks BrowseNavigation against tables. Each case gives the picture count and a series of button
 * presses, then the index reached and the state of the four step buttons. Every case starts from a
 * fresh object after reset(count), at index 0. goTo takes typed, 1-based text and must refuse
 * anything outside 1..count, leaving the index as it was.
 */
#include "explorer/BrowseNavigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ov::explorer::BrowseNavigation;

namespace {

// The four buttons as "|<< <<< >>> >>|", 1 enabled, 0 disabled.
std::string buttons(const BrowseNavigation &nav)
{
    // Builds a four-character state in the order first, prev, next, last; "0011" means only the
    // forward buttons are on.
    std::string s;
    s += nav.firstEnabled() ? '1' : '0';
    s += nav.prevEnabled() ? '1' : '0';
    s += nav.nextEnabled() ? '1' : '0';
    s += nav.lastEnabled() ? '1' : '0';
    return s;
}

// One table row: the list size, the presses in order, the expected 0-based index and the expected
// button string.
struct Step
{
    int count;
    std::vector<char> presses; // n next, p prev, l last, f first
    int index;
    std::string state;
};

} // namespace

TEST(BrowseNavigation, StepButtonsFollowTheTable)
{
    // After reset the forward buttons are on even for one picture. Pressing next or last then
    // switches all of them off, as in {1, {'n'}, 0, "0000"}. Next at the end stays put, as in
    // count 5 with five presses, which stays at index 4 with "1100".
    const std::vector<Step> cases = {
        {1, {}, 0, "0011"},
        {1, {'n'}, 0, "0000"},          // a single picture: ">>>" changes nothing, then is disabled
        {1, {'p'}, 0, "0011"},
        {1, {'l'}, 0, "0000"},          // count 1: the back buttons stay off
        {1, {'l', 'f'}, 0, "0011"},
        {2, {'n'}, 1, "1100"},
        {2, {'n', 'p'}, 0, "0011"},
        {2, {'n', 'n'}, 1, "1100"},
        {2, {'l'}, 1, "1100"},
        {2, {'l', 'f'}, 0, "0011"},
        {5, {'n'}, 1, "1111"},
        {5, {'n', 'n', 'n'}, 3, "1111"},
        {5, {'n', 'n', 'n', 'n'}, 4, "1100"},
        {5, {'n', 'n', 'n', 'n', 'n'}, 4, "1100"},
        {5, {'l', 'p'}, 3, "1111"},
        {5, {'l', 'p', 'p', 'p', 'p'}, 0, "0011"},
        {5, {'p'}, 0, "0011"},
        {5, {'l', 'f'}, 0, "0011"},
        {5, {'f'}, 0, "0011"},
    };
    for (const Step &c : cases) {
        BrowseNavigation nav;
        nav.reset(c.count);
        std::string trace;
        for (char p : c.presses) {
            // The presses so far are kept only for the failure message.
            trace += p;
            switch (p) {
            case 'n': nav.next(); break;
            case 'p': nav.prev(); break;
            case 'l': nav.last(); break;
            case 'f': nav.first(); break;
            }
        }
        EXPECT_EQ(nav.index(), c.index) << "count " << c.count << " presses " << trace;
        EXPECT_EQ(buttons(nav), c.state) << "count " << c.count << " presses " << trace;
    }
}

TEST(BrowseNavigation, GoToAcceptsOnlyNumbersWithinTheList)
{
    // text is what the user types (1-based); index is the expected 0-based result.
    struct GoTo
    {
        int count;
        const char *text;
        bool accepted;
        int index;
        std::string state;
    };
    // With count 5, starting at index 2, "5" gives index 4 and "1100". "0", "6", "-1", "2a",
    // "99999" and empty text are refused and leave index 2 with "1111".
    const std::vector<GoTo> cases = {
        {5, "1", true, 0, "0011"},  {5, "2", true, 1, "1111"},  {5, "5", true, 4, "1100"},
        {5, "6", false, 2, "1111"}, {5, "0", false, 2, "1111"}, {5, "", false, 2, "1111"},
        {5, "-1", false, 2, "1111"}, {5, "2a", false, 2, "1111"}, {5, "99999", false, 2, "1111"},
        {1, "1", true, 0, "0000"},  {2, "2", true, 1, "1100"},  {2, "3", false, 1, "1100"},
    };
    for (const GoTo &c : cases) {
        BrowseNavigation nav;
        nav.reset(c.count);
        // Start away from the ends, so a refused jump shows that it changed nothing.
        nav.goTo(QString::number(c.count >= 3 ? 3 : c.count));
        EXPECT_EQ(nav.goTo(QString::fromLatin1(c.text)), c.accepted) << c.count << " '" << c.text << "'";
        EXPECT_EQ(nav.index(), c.index) << c.count << " '" << c.text << "'";
        EXPECT_EQ(buttons(nav), c.state) << c.count << " '" << c.text << "'";
    }
}

TEST(BrowseNavigation, AnEmptyListStaysAtZero)
{
    BrowseNavigation nav;
    // With no pictures, next and last keep index 0, and goTo("1") is refused because picture 1
    // does not exist.
    nav.reset(0);
    nav.next();
    nav.last();
    EXPECT_EQ(nav.index(), 0);
    EXPECT_FALSE(nav.goTo(QStringLiteral("1")));
}
