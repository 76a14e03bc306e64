/*
 * Keeps the browser's index within the list and switches the back and forward button pairs as it
 * moves. Each step changes only the pairs its move can affect and does not recompute them from the
 * index, which preserves the quirks described in the header.
 */
#include "explorer/BrowseNavigation.h"

namespace ov::explorer {

void BrowseNavigation::reset(int count)
{
    // A negative count is treated as an empty list.
    m_count = count < 0 ? 0 : count;
    m_index = 0;
    setBack(false);
    setForward(true);
}

void BrowseNavigation::next()
{
    if (m_index < m_count - 1)
        ++m_index;
    if (m_index + 1 == m_count)
        setForward(false);
    if (m_index == 1)
        setBack(true);
}

void BrowseNavigation::prev()
{
    if (m_index > 0)
        --m_index;
    if (m_index == 0)
        setBack(false);
    if (m_index + 2 == m_count)
        setForward(true);
}

void BrowseNavigation::last()
{
    m_index = m_count > 0 ? m_count - 1 : 0;
    setForward(false);
    if (m_count > 1)
        setBack(true);
}

void BrowseNavigation::first()
{
    m_index = 0;
    setBack(false);
    if (m_count > 0)
        setForward(true);
}

bool BrowseNavigation::goTo(const QString &text)
{
    // At most nine digits, so toInt cannot overflow an int.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const int n = text.toInt();
    if (n < 1 || n > m_count)
        return false;
    setBack(n >= 2);
    setForward(n != m_count);
    m_index = n - 1;
    return true;
}

} // namespace ov::explorer
