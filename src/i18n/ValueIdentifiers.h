#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace ov::i18n {

// Integer values of the language script: a whole number (decimal, or hexadecimal after "$"
// or "0x"), else a cursor name ("crHandPoint"), else a colour name ("clWindowText"), else a
// character-set name ("ANSI_CHARSET"), else "#" and hexadecimal digits read as that number.
// Identifiers compare without regard to case.
std::optional<int> parseScriptInteger(const QString &text);

std::optional<int> cursorIdentToInt(const QString &name);
std::optional<int> colorIdentToInt(const QString &name);
std::optional<int> charsetIdentToInt(const QString &name);

// Colour numbers as the script writes them: 0x00BBGGRR, or a system colour (0x80000000 | index)
// resolved through the application palette. clNone and clDefault give an invalid colour.
QColor colorFromNumber(int value);

// Cursor numbers (0 default, negative the standard cursors); nullopt for the default cursor.
std::optional<Qt::CursorShape> cursorShapeFromNumber(int value);

} // namespace ov::i18n
