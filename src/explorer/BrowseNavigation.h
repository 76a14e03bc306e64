#pragma once

#include <QString>

namespace ov::explorer {

// The browser's position and the enabling of its four step buttons ("|<<", "<<<", ">>>",
// ">>|"). The rules are kept exactly as users know them, including their quirks: a
// single picture shows ">>>" enabled until it is pressed once.
class BrowseNavigation
{
public:
    // A fresh list: index 0, "|<<" and "<<<" disabled, ">>>" and ">>|" enabled.
    void reset(int count);

    void next();  // ">>>"
    void prev();  // "<<<"
    void last();  // ">>|"
    void first(); // "|<<"
    // The go-to field: a number from 1 to count moves there and returns true; anything
    // else (empty, 0, beyond the count, not digits) changes nothing and returns false.
    bool goTo(const QString &text);

    int index() const { return m_index; }
    int count() const { return m_count; }
    bool firstEnabled() const { return m_first; }
    bool prevEnabled() const { return m_prev; }
    bool nextEnabled() const { return m_next; }
    bool lastEnabled() const { return m_last; }

private:
    void setBack(bool on) { m_first = m_prev = on; }
    void setForward(bool on) { m_next = m_last = on; }

    int m_index = 0;
    int m_count = 0;
    bool m_first = false;
    bool m_prev = false;
    bool m_next = false;
    bool m_last = false;
};

} // namespace ov::explorer
