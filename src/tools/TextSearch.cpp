/*
 * Searches files for a text and reports each hit, or a failure, as a record holding the path.
 * runTextSearch walks a place and hands every opened file to one FileTextSearcher. The searcher
 * reads the file in 256 KiB blocks and feeds each block to one TextMatcher per byte form of the
 * text. After the last block it merges the matchers' line lists in order and passes them to the
 * sink. A UTF-16 byte order mark switches the file to decoding into UTF-8.
 */
#include "tools/TextSearch.h"

#include "platform/FileBlocks.h"
#include "platform/FolderWalk.h"
#include "tools/TextMatcher.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>
#include <vector>

namespace ov::tools {

namespace {

constexpr std::int64_t kBlock = 256 * 1024;

enum class Encoding { Bytes, Utf16LE, Utf16BE };

} // namespace

QString TextSearchRecord::shownPath() const
{
    return QString::fromUtf8(path);
}

QString TextSearchRecord::displayLine() const
{
    if (isError)
        return QStringLiteral("Fehler: %1 beim Durchsuchen der Datei %2").arg(text, shownPath());
    return QStringLiteral("%1 = Zeile %2").arg(shownPath()).arg(line);
}

QByteArray TextSearchRecord::outputLine() const
{
    if (isError)
        return "Fehler: " + text.toUtf8() + " beim Durchsuchen der Datei " + path;
    // Built from the raw path bytes rather than shownPath, so names that are not UTF-8 keep their
    // bytes.
    return path + " = Zeile " + QByteArray::number(static_cast<qlonglong>(line));
}

FileTextSearcher::FileTextSearcher(const TextSearchRequest &request,
                                   std::function<void(const TextSearchRecord &)> sink, const std::atomic_bool *stop)
    : m_text(request.text), m_sink(std::move(sink)), m_stop(stop), m_block(kBlock)
{
    // searchPatterns yields the UTF-8 form first, so matcher 0 is the one kept for UTF-16 files.
    for (const QByteArray &pattern : searchPatterns(request.text))
        m_matchers.emplace_back(pattern, request.caseSensitive);
    // Hits of the several byte forms, merged by line at the end of each file.
    m_lines.resize(m_matchers.size());
}

FileTextSearcher::~FileTextSearcher() = default;

void FileTextSearcher::search(int fd, const QByteArray &path)
{
    // The searcher is reused across files, so every matcher and its line list are reset first.
    for (std::size_t m = 0; m < m_matchers.size(); ++m) {
        m_matchers[m].reset();
        m_lines[m].clear();
    }
    std::size_t active = m_matchers.size();
    Encoding encoding = Encoding::Bytes;
    std::optional<QStringDecoder> decoder;
    std::int64_t offset = 0;
    for (;;) {
        // Checked once per block; a stop returns before the merge, so hits already found in this
        // file are never reported.
        if (m_stop && m_stop->load(std::memory_order_relaxed))
            return;
        const std::int64_t got = platform::readFileBlock(fd, offset, m_block.data(), kBlock);
        // A read error ends the file with one error record holding the errno text, and hits found
        // before it are dropped.
        if (got < 0) {
            m_sink({path, true, 0, QString::fromLocal8Bit(std::strerror(errno))});
            return;
        }
        if (offset == 0 && got >= 2) {
            const auto b0 = static_cast<unsigned char>(m_block[0]), b1 = static_cast<unsigned char>(m_block[1]);
            if (b0 == 0xFF && b1 == 0xFE)
                encoding = Encoding::Utf16LE;
            else if (b0 == 0xFE && b1 == 0xFF)
                encoding = Encoding::Utf16BE;
            if (encoding != Encoding::Bytes) {
                decoder.emplace(encoding == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
                // UTF-16 text is matched in its UTF-8 form, so only the UTF-8 pattern applies.
                active = 1;
            }
        }
        // Zero bytes read means the end of the file; this check comes after the mark test, so an
        // empty file simply has no hits.
        if (got == 0)
            break;
        offset += got;
        QByteArray converted;
        const char *data = m_block.data();
        std::size_t size = static_cast<std::size_t>(got);
        if (decoder) {
            // The decoder keeps its state across blocks, so a character split at a block edge is
            // completed by the next block.
            converted = QString(decoder->decode(QByteArrayView(m_block.data(), got))).toUtf8();
            data = converted.constData();
            size = static_cast<std::size_t>(converted.size());
        }
        for (std::size_t m = 0; m < active; ++m)
            m_matchers[m].feed(data, size, [&](std::int64_t line) { m_lines[m].push_back(line); });
    }
    for (std::size_t m = 0; m < active; ++m)
        m_matchers[m].finish([&](std::int64_t line) { m_lines[m].push_back(line); });
    // Each list rises by line, so merging keeps the order; a line where two byte forms both hit
    // appears twice.
    std::vector<std::int64_t> all = m_lines[0];
    for (std::size_t m = 1; m < active; ++m) {
        std::vector<std::int64_t> merged;
        std::merge(all.begin(), all.end(), m_lines[m].begin(), m_lines[m].end(), std::back_inserter(merged));
        all = std::move(merged);
    }
    for (std::int64_t line : all)
        m_sink({path, false, line, m_text});
}

void searchOpenFile(int fd, const QByteArray &path, const TextSearchRequest &request,
                    const std::function<void(const TextSearchRecord &)> &sink, const std::atomic_bool *stop)
{
    // A new searcher for each call, so its matchers are built afresh every time.
    FileTextSearcher(request, sink, stop).search(fd, path);
}

bool runTextSearch(const TextSearchRequest &request, const std::function<void(const TextSearchRecord &)> &sink,
                   const std::atomic_bool *stop)
{
    platform::FolderWalkSink walkSink;
    FileTextSearcher searcher(request, sink, stop);
    walkSink.file = [&](const QByteArray &path, int fd) { searcher.search(fd, path); };
    walkSink.error = [&](const QByteArray &path, const QString &error) { sink({path, true, 0, error}); };
    // singleFile turns recursion off whatever recurse says; walk errors become error records
    // carrying the walk's message.
    return platform::walkFolder(QFile::encodeName(request.place), !request.singleFile && request.recurse, walkSink,
                                stop);
}

} // namespace ov::tools
