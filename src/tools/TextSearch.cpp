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
    return path + " = Zeile " + QByteArray::number(static_cast<qlonglong>(line));
}

void searchOpenFile(int fd, const QByteArray &path, const TextSearchRequest &request,
                    const std::function<void(const TextSearchRecord &)> &sink, const std::atomic_bool *stop)
{
    std::vector<TextMatcher> matchers;
    for (const QByteArray &pattern : searchPatterns(request.text))
        matchers.emplace_back(pattern, request.caseSensitive);
    // Hits of the several byte forms, merged by line at the end of the file.
    std::vector<std::vector<std::int64_t>> lines(matchers.size());

    std::vector<char> block(kBlock);
    Encoding encoding = Encoding::Bytes;
    std::optional<QStringDecoder> decoder;
    std::int64_t offset = 0;
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed))
            return;
        const std::int64_t got = platform::readFileBlock(fd, offset, block.data(), kBlock);
        if (got < 0) {
            sink({path, true, 0, QString::fromLocal8Bit(std::strerror(errno))});
            return;
        }
        if (offset == 0 && got >= 2) {
            const auto b0 = static_cast<unsigned char>(block[0]), b1 = static_cast<unsigned char>(block[1]);
            if (b0 == 0xFF && b1 == 0xFE)
                encoding = Encoding::Utf16LE;
            else if (b0 == 0xFE && b1 == 0xFF)
                encoding = Encoding::Utf16BE;
            if (encoding != Encoding::Bytes) {
                decoder.emplace(encoding == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
                // UTF-16 text is matched in its UTF-8 form, so only the UTF-8 pattern applies.
                matchers.erase(matchers.begin() + 1, matchers.end());
                lines.resize(1);
            }
        }
        if (got == 0)
            break;
        offset += got;
        QByteArray converted;
        const char *data = block.data();
        std::size_t size = static_cast<std::size_t>(got);
        if (decoder) {
            converted = QString(decoder->decode(QByteArrayView(block.data(), got))).toUtf8();
            data = converted.constData();
            size = static_cast<std::size_t>(converted.size());
        }
        for (std::size_t m = 0; m < matchers.size(); ++m)
            matchers[m].feed(data, size, [&](std::int64_t line) { lines[m].push_back(line); });
    }
    for (std::size_t m = 0; m < matchers.size(); ++m)
        matchers[m].finish([&](std::int64_t line) { lines[m].push_back(line); });
    std::vector<std::int64_t> all = std::move(lines[0]);
    for (std::size_t m = 1; m < lines.size(); ++m) {
        std::vector<std::int64_t> merged;
        std::merge(all.begin(), all.end(), lines[m].begin(), lines[m].end(), std::back_inserter(merged));
        all = std::move(merged);
    }
    for (std::int64_t line : all)
        sink({path, false, line, request.text});
}

bool runTextSearch(const TextSearchRequest &request, const std::function<void(const TextSearchRecord &)> &sink,
                   const std::atomic_bool *stop)
{
    platform::FolderWalkSink walkSink;
    walkSink.file = [&](const QByteArray &path, int fd) { searchOpenFile(fd, path, request, sink, stop); };
    walkSink.error = [&](const QByteArray &path, const QString &error) { sink({path, true, 0, error}); };
    return platform::walkFolder(QFile::encodeName(request.place), !request.singleFile && request.recurse, walkSink,
                                stop);
}

} // namespace ov::tools
