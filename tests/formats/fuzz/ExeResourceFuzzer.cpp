// libFuzzer entries for the executable readers. OV_FUZZ_EXE: the resource table with every
// item rebuilt as a file and decoded as a cell. OV_FUZZ_VERSION: the version block of PE, NE
// and ELF files.
#include "tools/ExeResources.h"
#include "tools/FileInfo.h"
#include "tools/ResourceFiles.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstdint>

// One entry serves two fuzz builds: with OV_FUZZ_EXE defined it drives resource extraction,
// otherwise the version-block readers; every path returns 0 whatever the parse results.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // fromRawData wraps the fuzzer's buffer without copying, so bytes is only valid during this
    // call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    ov::tools::ExeResources resources;
    QString error;
#ifdef OV_FUZZ_EXE
    if (!resources.parse(data, std::int64_t(size), &error))
        return 0;
    for (auto kind : {ov::tools::ExtractKind::Icons, ov::tools::ExtractKind::Bitmaps, ov::tools::ExtractKind::Cursors}) {
        const auto items = ov::tools::extractItems(resources, kind);
        // At most 16 items per kind are rebuilt and decoded, which caps the work one input can
        // cause.
        for (qsizetype i = 0; i < items.size() && i < 16; ++i) {
            QByteArray file;
            (void)ov::tools::buildItemFile(resources, kind, items[i], &file, &error);
            QImage cell;
            (void)ov::tools::decodeItemPicture(resources, kind, items[i], 32, &cell, &error);
        }
    }
#else
    // One info is reused by every parse below; the results are discarded, so only the parsing
    // itself is exercised.
    ov::tools::FixedVersionInfo info;
    (void)ov::tools::parseVersionBlock(bytes, true, &info);
    (void)ov::tools::parseVersionBlock(bytes, false, &info);
    QByteArray note;
    // An ELF version note, if one is found, is parsed with the flag set.
    if (ov::tools::findElfVersionNote(data, std::int64_t(size), &note))
        (void)ov::tools::parseVersionBlock(note, true, &info);
    // Only a resource table that parses has its RtVersion entries read, each with the flag false
    // for NE and true for the other formats.
    if (resources.parse(data, std::int64_t(size), &error))
        for (const auto &v : resources.entriesOfType(ov::tools::RtVersion))
            (void)ov::tools::parseVersionBlock(resources.bytes(v), resources.format() != ov::tools::ExeResources::Format::Ne, &info);
#endif
    return 0;
}
