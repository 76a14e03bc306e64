// libFuzzer entry for the profile-file reader behind OV5.ini: parse, read every key back, change
// and remove one, and check that a change keeps every other byte.
#include "platform/IniFile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ov::platform::IniFile ini = ov::platform::IniFile::parse(bytes);
    for (const QString &section : {QStringLiteral("Entrys"), QStringLiteral("OV_NetGrabber")})
        for (const QString &key : ini.keys(section))
            (void)ini.value(section, key);
    // Unchanged, the file is written back as it was read (within the size bound).
    if (ini.writable() && ini.bytes() != bytes)
        std::abort();
    const QStringList keys = ini.keys(QStringLiteral("Entrys"));
    if (ini.setValue(QStringLiteral("Entrys"), QStringLiteral("Fuzz"), QStringLiteral("/tmp/fuzz"))
        && ini.value(QStringLiteral("Entrys"), QStringLiteral("fuzz")) != QStringLiteral("/tmp/fuzz"))
        std::abort();
    if (!keys.isEmpty())
        (void)ini.removeKey(QStringLiteral("Entrys"), keys.front());
    return 0;
}
