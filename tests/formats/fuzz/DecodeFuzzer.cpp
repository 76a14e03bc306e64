// libFuzzer entry for one picture reader; OV_FUZZ_EXTENSION names the type (".bmp" ...).
#include "formats/FormatTable.h"
#include "formats/Graphic.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Metafiles draw text, which needs the font system; no display is used.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int qtArgc = 1;
    static char *qtArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication app(qtArgc, qtArgv);
    (void)argc;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    auto graphic = ov::formats::decodeGraphic(bytes, QStringLiteral(OV_FUZZ_EXTENSION), &error);
    if (graphic)
        (void)graphic->toImage();
    return 0;
}
