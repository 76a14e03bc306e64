/*
 * Builds the inputs for the executable-reader tests. It provides a shared folder of binaries made
 * by an external script, helpers that read a file or run a command-line tool, and two in-memory
 * generators. makeResourceTable lays out a three-level resource directory whose data addresses
 * assume it sits at RVA 0x1000, and makePe places its argument at exactly that RVA. The two are
 * therefore chained as makePe(makeResourceTable(...)).
 */
#include "ExeFixtures.h"

#include "formats/ByteIo.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace ov::test {

using formats::put16;
using formats::put32;
using formats::set32;

QString exeFixtureDir(QString *error)
{
    // Both statics last for the whole test program, so the script runs at most once; a failure is
    // kept and handed to every later caller.
    static std::unique_ptr<QTemporaryDir> dir;
    static QString failure;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(OV_EXE_FIXTURE_SCRIPT), {dir->path()});
        // Merged channels put the script's whole output into the failure text. A two-minute
        // timeout, a crash or a non-zero exit all count as failure.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            failure = QStringLiteral("the fixture script failed: ") + QString::fromLocal8Bit(p.readAll());
    }
    if (!failure.isEmpty()) {
        *error = failure;
        return {};
    }
    return dir->path();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray runTool(const QString &program, const QStringList &arguments, int *status)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

QByteArray makePe(const QByteArray &rsrc, const PeLayout &layout)
{
    QByteArray f(0x40, '\0');
    f[0] = 'M';
    f[1] = 'Z';
    set32(f, 0x3c, 0x40);
    f.append("PE\0\0", 4);
    // The optional header is a fixed part (96 bytes for PE32, 112 for PE32+) plus 8 bytes per data
    // directory. With the default 16 directories a PE32 header is 96 + 128 = 224 bytes.
    const int optionalSize = (layout.pe32plus ? 112 : 96) + layout.dataDirectories * 8;
    const int sections = layout.secondSectionOverlaps ? 2 : 1;
    // COFF header fields in order: machine, section count, three zero dwords, optional header size
    // and characteristics.
    put16(f, layout.pe32plus ? 0x8664 : 0x14c);
    put16(f, std::uint32_t(sections));
    put32(f, 0);
    put32(f, 0);
    put32(f, 0);
    put16(f, std::uint32_t(optionalSize));
    put16(f, 0x0102);
    const qsizetype opt = f.size();
    f.append(QByteArray(optionalSize, '\0'));
    f[opt] = char(0x0b);
    f[opt + 1] = char(layout.pe32plus ? 0x02 : 0x01);
    const int countAt = layout.pe32plus ? 108 : 92;
    set32(f, opt + countAt, std::uint32_t(layout.dataDirectories));
    // The resource directory is array entry 2, at bytes 16 to 23 after the count, so it exists
    // only when at least three directories are declared.
    if (layout.dataDirectories >= 3) {
        set32(f, opt + countAt + 4 + 16, 0x1000);
        set32(f, opt + countAt + 4 + 20, std::uint32_t(rsrc.size()));
    }
    for (int s = 0; s < sections; ++s) {
        QByteArray section(40, '\0');
        std::memcpy(section.data(), s == 0 ? ".rsrc" : ".over", 5);
        set32(section, 8, std::uint32_t(rsrc.size()));
        // The second section starts at RVA 0x1008, inside the first, and maps the same file bytes
        // at raw offset 0x200.
        set32(section, 12, s == 0 ? 0x1000 : 0x1000 + 8);
        set32(section, 16, std::uint32_t(rsrc.size()));
        set32(section, 20, 0x200);
        f.append(section);
    }
    // Headers stay under 0x200 bytes in every layout here, so this pads exactly to the raw offset
    // the sections name.
    f.append(QByteArray(0x200 - f.size(), '\0'));
    f.append(rsrc);
    return f;
}

QByteArray makeResourceTable(const QList<TestResource> &resources)
{
    QMap<quint16, QList<TestResource>> byType;
    for (const TestResource &r : resources)
        byType[r.type].append(r);
    // Directories first, then data entries, then the bytes.
    const int types = int(byType.size());
    // Sizes: the root takes 16 plus 8 per type; each type takes 16 plus 8 per resource; each
    // resource takes a 24-byte language directory. Data entries of 16 bytes follow. For example,
    // one type holding one resource gives 72 directory bytes and an 88-byte table.
    int dirBytes = 16 + types * 8;
    for (const auto &list : byType)
        dirBytes += (16 + int(list.size()) * 8) + int(list.size()) * (16 + 8);
    const int dataEntriesAt = dirBytes;
    QByteArray t(dirBytes + int(resources.size()) * 16, '\0');
    // Writes the numbered-entry count at byte 14 of a directory header; the named count at 12
    // stays zero.
    auto dir = [&](int at, int ids) { t[at + 14] = char(ids & 0xff); t[at + 15] = char(ids >> 8); };
    dir(0, types);
    int next = 16 + types * 8;
    int dataEntry = dataEntriesAt;
    QByteArray payload;
    int typeIndex = 0;
    for (auto it = byType.begin(); it != byType.end(); ++it, ++typeIndex) {
        set32(t, 16 + typeIndex * 8, it.key());
        // The high bit marks a subdirectory offset; the data-entry offset written below has it
        // clear.
        set32(t, 16 + typeIndex * 8 + 4, 0x80000000u | std::uint32_t(next));
        const int nameDir = next;
        dir(nameDir, int(it->size()));
        next += 16 + int(it->size()) * 8;
        for (int i = 0; i < it->size(); ++i) {
            const int langDir = next;
            next += 16 + 8;
            set32(t, nameDir + 16 + i * 8, (*it)[i].id);
            set32(t, nameDir + 16 + i * 8 + 4, 0x80000000u | std::uint32_t(langDir));
            dir(langDir, 1);
            set32(t, langDir + 16, 1033);
            set32(t, langDir + 20, std::uint32_t(dataEntry));
            set32(t, dataEntry + 4, std::uint32_t((*it)[i].data.size()));
            // The RVA is filled once the payload's place is known.
            set32(t, dataEntry, std::uint32_t(payload.size()));
            dataEntry += 16;
            payload.append((*it)[i].data);
            while (payload.size() % 8)
                payload.append('\0');
        }
    }
    // The payload lands right after the table, so each stored payload offset becomes 0x1000 +
    // table size + offset. In the 88-byte example the first RVA is 0x1058.
    for (int e = dataEntriesAt; e < dataEntry; e += 16)
        set32(t, e, 0x1000 + std::uint32_t(t.size()) + formats::le32(reinterpret_cast<const uchar *>(t.constData()) + e));
    return t + payload;
}

} // namespace ov::test
