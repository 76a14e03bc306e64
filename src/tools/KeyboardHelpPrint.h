#pragma once

#include "tools/KeyboardHelpList.h"

#include <QStringList>

class QFont;
class QPrinter;

namespace ov::tools {

// Prepares a printer for the keyboard help: job "Orvisto 5.0 Tastatur-Hilfe", landscape, one
// copy, margins 18 mm left, 2 mm top, 18 mm right and 18 mm bottom.
void setUpKeyboardHelpPrinter(QPrinter &printer);

// Prints the rows in list order, three cells at 5, 75 and 115 mm, the three column captions in
// bold underlined type at the top of every page. Returns the number of pages, 0 when the
// printer could not be started.
int printKeyboardHelp(QPrinter &printer, const std::vector<KeyboardHelpRow> &rows, const QStringList &captions,
                      const QFont &font);

} // namespace ov::tools
