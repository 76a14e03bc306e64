#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

namespace ov::app {

// One band of the control bar as the user left it: where it wants to be and how wide it is.
struct Band
{
    QPoint wanted; // relative to the control bar
    int width = 0;
    int height = 0;
};

// Places the bands in rows of the given height. A band belongs to the row nearest its wanted
// top; empty rows close up; in a row the bands keep their left-to-right order and their
// wanted left edge unless a band before them is in the way. A band that would stick out past
// the bar's width starts a new row below at the left edge (unless it is a row's first band). The result holds
// one rectangle per band, in the order given.
std::vector<QRect> arrangeBands(const std::vector<Band> &bands, int rowHeight, int barWidth);

// Height the bar needs for the arranged rectangles (at least one row).
int bandsHeight(const std::vector<QRect> &placed, int rowHeight);

} // namespace ov::app
