#pragma once

#include <QByteArray>
#include <QString>

namespace ov::i18n {

// The language script is single-byte Windows text (code page 1252). Qt's own converters
// do not carry that code page everywhere, and the table is small.
QString decodeCp1252(const QByteArray &bytes);
// Characters outside the code page become '?'.
QByteArray encodeCp1252(const QString &text);

} // namespace ov::i18n
