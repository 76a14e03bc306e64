#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ov::platform {

// The value of a window property as the server handed it over: bytes, their type atom and
// their format (8, 16 or 32 bits per item). Nothing about the bytes is trusted.
struct PropertyValue
{
    QByteArray bytes;
    quint32 type = 0;
    quint8 format = 0;
};

// Longest property value read (bytes); longer values are cut there.
constexpr int kPropertyReadLimit = 1024;

// The atoms the decoders compare types with.
struct TextAtoms
{
    quint32 string = 31; // STRING is predefined
    quint32 utf8String = 0;
    quint32 compoundText = 0;
};

// The class half of WM_CLASS ("instance\0class\0"): nullopt when there is none or the value
// is not 8-bit text.
std::optional<QString> decodeWindowClass(const PropertyValue &value, const TextAtoms &atoms);

// A title: UTF8_STRING (invalid sequences replaced), STRING (Latin-1) or COMPOUND_TEXT
// without escape sequences (Latin-1 as well); text ends at the first NUL, control characters
// become spaces. nullopt for an empty title or any other type or format.
std::optional<QString> decodeWindowTitle(const PropertyValue &value, const TextAtoms &atoms);

// At most maxChars characters (a pair of surrogates counts as one and is never split).
QString cutCharacters(const QString &text, int maxChars);

} // namespace ov::platform
