/*
 * Turns the places the user wanted for the control-bar bands into rectangles that do not overlap.
 * arrangeBands groups the bands into rows by their nearest wanted top, packs each row from left to
 * right and wraps at the bar width. bandsHeight then counts how many rows those rectangles use.
 */
#include "app/workspace/BandLayout.h"

#include <algorithm>
#include <map>

namespace ov::app {

std::vector<QRect> arrangeBands(const std::vector<Band> &bands, int rowHeight, int barWidth)
{
    rowHeight = std::max(rowHeight, 1);
    // Wanted rows, in ascending order, each with its bands in left-to-right order.
    std::map<int, std::vector<size_t>> rows;
    for (size_t i = 0; i < bands.size(); ++i) {
        // Rounds the wanted top to the nearest row: with rowHeight 28, y 40 gives (40+14)/28 = 1
        // and y 13 gives 27/28 = 0; the clamp turns any negative top into row 0.
        const int row = std::clamp((bands[i].wanted.y() + rowHeight / 2) / rowHeight, 0, 1000);
        rows[row].push_back(i);
    }
    std::vector<QRect> placed(bands.size());
    // Starts at -1 so that the first filled row lands at output row 0; rows no band wants are
    // never counted, which closes the gaps.
    int outRow = -1;
    for (auto &[wantedRow, members] : rows) {
        std::stable_sort(members.begin(), members.end(),
                         [&](size_t a, size_t b) { return bands[a].wanted.x() < bands[b].wanted.x(); });
        ++outRow;
        int right = 0;
        bool rowEmpty = true;
        for (size_t i : members) {
            const Band &b = bands[i];
            int x = std::max({b.wanted.x(), 0, right});
            if (!rowEmpty && barWidth > 0 && x + b.width > barWidth) {
                ++outRow;
                x = 0;
            }
            // Centres a shorter band vertically: a band 22 pixels high in a 28-pixel row sits 3
            // pixels down.
            const int y = outRow * rowHeight + std::max(0, (rowHeight - b.height) / 2);
            placed[i] = QRect(x, y, b.width, b.height);
            right = x + b.width;
            rowEmpty = false;
        }
    }
    return placed;
}

int bandsHeight(const std::vector<QRect> &placed, int rowHeight)
{
    int rows = 1;
    for (const QRect &r : placed)
        rows = std::max(rows, r.top() / std::max(rowHeight, 1) + 1);
    return rows * rowHeight;
}

} // namespace ov::app
