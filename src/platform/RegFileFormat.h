#pragma once

#include "RegistryTypes.h"

#include <QByteArray>
#include <QString>

namespace ov::platform {

// The text form of one hive, as the Windows registry editor exports it:
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Velantic\Orvisto\5.0\Options]
//   "ScanPerSec"=dword:0000002c
// Strings with line breaks or other control characters are written as hex(1) (UTF-16LE),
// the lossless form the format has for them.
QByteArray formatRegFile(const RegNode &root, Hive hive);

// Reads a hive file (UTF-8, with or without a byte-order mark, or UTF-16LE with one).
// Returns false with a message naming the line for anything it cannot read exactly.
bool parseRegFile(const QByteArray &data, Hive hive, RegNode *root, QString *error);

} // namespace ov::platform
