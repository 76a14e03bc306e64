#pragma once

#include "output/PrintLayout.h"

#include <QImage>

class QPagedPaintDevice;
class QPainter;

namespace ov::output {

// Draws the page onto a painter whose units are millimetres from the paper's corner: the
// header text, the picture (losslessly: text in screenshots stays sharp), its blue frame and
// the footer texts in a 10-point font.
void drawPage(QPainter &painter, const PrintPage &page, const QImage &picture);

// One page onto any paged device (a printer, a PDF writer): its A4 page in the layout's
// orientation, without the device's own margins. False when the device does not start.
bool printPage(QPagedPaintDevice &device, const PrintPage &page, const QImage &picture);

} // namespace ov::output
