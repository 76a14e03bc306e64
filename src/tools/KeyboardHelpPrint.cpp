/*
 * Lays out the keyboard help rows as a three-column landscape table on one or more printer pages.
 * setUpKeyboardHelpPrinter sets the printer up before the print dialog; printKeyboardHelp draws
 * afterwards. Positions are worked out in tenths of a millimetre and converted to device dots for
 * drawing. Each page starts with bold, underlined captions, and rows follow until y reaches the
 * bottom limit.
 */
#include "tools/KeyboardHelpPrint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace ov::tools {

namespace {

// Positions are in tenths of a millimetre from the top left corner inside the margins.
constexpr int kColumnX[3] = {50, 750, 1150};
constexpr int kCaptionY = 100;
constexpr int kRowOffset = 100;

} // namespace

void setUpKeyboardHelpPrinter(QPrinter &printer)
{
    printer.setDocName(QStringLiteral("Orvisto 5.0 Tastatur-Hilfe"));
    printer.setCopyCount(1);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(18, 2, 18, 18), QPageLayout::Millimeter);
}

int printKeyboardHelp(QPrinter &printer, const std::vector<KeyboardHelpRow> &rows, const QStringList &captions,
                      const QFont &font)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    // There are 254 tenths of a millimetre in an inch, so at 1200 dpi one unit is about 4.72 dots.
    const double dotsPerUnit = printer.resolution() / 254.0;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double pageUnits = page.height() / dotsPerUnit;
    const double widthUnits = page.width() / dotsPerUnit;

    QFont captionFont = font;
    captionFont.setBold(true);
    captionFont.setUnderline(true);

    auto cell = [&](int column, double top, double height, const QString &text) {
        // Each cell ends 10 units (1 mm) before the next column starts; the last column runs to
        // the right edge of the printable area.
        const double right = column < 2 ? kColumnX[column + 1] : widthUnits;
        const QRectF box(kColumnX[column] * dotsPerUnit, top * dotsPerUnit,
                         std::max(0.0, right - kColumnX[column] - 10) * dotsPerUnit, height * dotsPerUnit);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    };

    // A single-line text is as high as the font's line.
    const double h = std::ceil(QFontMetricsF(font, &printer).height() / dotsPerUnit);
    // The page count is returned: 1 for an empty list, or 0 if the painter cannot begin on the
    // printer.
    int pages = 1;
    bool pageFull = false;
    quint16 y = 0;
    for (const KeyboardHelpRow &row : rows) {
        // The new page starts when a row needs it, so a full last page leaves no empty one.
        if (pageFull) {
            printer.newPage();
            ++pages;
            pageFull = false;
        }
        painter.setFont(font);
        // y 0 marks a fresh page. The captions go at kCaptionY, and the first row sits 2h+10 units
        // lower plus kRowOffset. With h = 40, the first row is drawn at 190 units and the next at
        // 235.
        if (y == 0) {
            painter.setFont(captionFont);
            const double ch = std::ceil(QFontMetricsF(captionFont, &printer).height() / dotsPerUnit);
            for (int c = 0; c < 3; ++c)
                cell(c, kCaptionY, ch, captions.value(c));
            painter.setFont(font);
            y = quint16(2 * h + 10);
        }
        cell(0, y + kRowOffset, h, row.command);
        cell(1, y + kRowOffset, h, row.keys);
        cell(2, y + kRowOffset, h, row.description);
        y = quint16(y + h + 5);
        // Once y comes within 100 units of the page bottom, the page counts as full and the next
        // row starts a new one.
        if (y >= pageUnits - kRowOffset) {
            pageFull = true;
            y = 0;
        }
    }
    painter.end();
    return pages;
}

} // namespace ov::tools
