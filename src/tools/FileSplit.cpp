/*
 * Compares two files byte by byte, cuts a file into numbered pieces and joins such pieces back
 * into one file. A piece name is the source name without its last extension plus a counter of at
 * least three digits, starting at 1. pieceFileName, splitPieceCount and existingSplitPieces must
 * therefore agree with splitFile and joinPieces about names and counts. splitFile and joinPieces
 * both write into temporary siblings from the platform layer and rename them only after every byte
 * is copied. splitFile refuses a piece that would be the source itself, and joinPieces refuses an
 * output that would be one of the numbered pieces.
 */
#include "tools/FileSplit.h"

#include "platform/AtomicFile.h"
#include "platform/FileBlocks.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <limits>
#include <vector>

namespace ov::tools {

namespace {

constexpr std::int64_t kAnySize = std::numeric_limits<std::int64_t>::max();
// 1 MiB, the read size of compareFiles; a shorter read marks the end of the data.
constexpr std::int64_t kCompareBlock = 1 << 20;

// Lets callers write return fail(error, text); error may be null.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The name without its last extension; a leading dot is part of the name, not an extension.
QString withoutExtension(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // ".profile" comes back unchanged, and "data.tar.gz" becomes "data.tar".
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString pieceSuffix(std::int64_t k)
{
    // At least three digits: 7 gives ".007", 1234 gives ".1234".
    return QStringLiteral(".%1").arg(k, 3, 10, QLatin1Char('0'));
}

bool sameFile(const QString &a, const QString &b)
{
    platform::FileIdentity ia, ib;
    // False when either identity cannot be read, so a target that does not exist yet never counts
    // as the same file.
    return platform::fileIdentity(a, &ia) && platform::fileIdentity(b, &ib) && ia == ib;
}

bool readFully(QFile &file, std::int64_t offset, char *buffer, std::int64_t size, std::int64_t *got)
{
    *got = 0;
    // Loops because one block read may return fewer bytes than asked. A zero read ends the loop
    // and leaves *got short of size.
    while (*got < size) {
        const std::int64_t n = platform::readFileBlock(file.handle(), offset + *got, buffer + *got, size - *got);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        *got += n;
    }
    return true;
}

} // namespace

CompareResult compareFiles(const QString &first, const QString &second, QString *error)
{
    QFile a, b;
    qint64 sizeA = 0, sizeB = 0;
    if (!platform::openRegularFile(first, kAnySize, &a, &sizeA, error)
        || !platform::openRegularFile(second, kAnySize, &b, &sizeB, error))
        return CompareResult::Failed;
    // Different lengths decide the result without reading any data.
    if (sizeA != sizeB)
        return CompareResult::Different;
    std::vector<char> bufA(kCompareBlock), bufB(kCompareBlock);
    for (std::int64_t offset = 0;; offset += kCompareBlock) {
        std::int64_t gotA = 0, gotB = 0;
        if (!readFully(a, offset, bufA.data(), kCompareBlock, &gotA)) {
            fail(error, QStringLiteral("cannot read %1: %2").arg(first, QString::fromLocal8Bit(strerror(errno))));
            return CompareResult::Failed;
        }
        if (!readFully(b, offset, bufB.data(), kCompareBlock, &gotB)) {
            fail(error, QStringLiteral("cannot read %1: %2").arg(second, QString::fromLocal8Bit(strerror(errno))));
            return CompareResult::Failed;
        }
        // A file that changed length while being read differs from the other.
        if (gotA != gotB || std::memcmp(bufA.data(), bufB.data(), static_cast<size_t>(gotA)) != 0)
            return CompareResult::Different;
        // A short block means both files have ended. An exact multiple of 1 MiB ends on the next
        // pass, where both reads return 0 bytes. Two empty files are Identical on the first pass.
        if (gotA < kCompareBlock)
            return CompareResult::Identical;
    }
}

QString pieceFileName(const QString &sourceFileName, std::int64_t k)
{
    return withoutExtension(sourceFileName) + pieceSuffix(k);
}

std::int64_t splitPieceCount(std::int64_t sourceSize, std::int64_t pieceSize)
{
    // One more than the number of whole pieces: 2500 bytes in pieces of 1000 give 3 (1000, 1000,
    // 500). 2000 bytes also give 3, the last one empty. A piece size of 0 or less gives 0.
    return pieceSize > 0 ? sourceSize / pieceSize + 1 : 0;
}

QStringList existingSplitPieces(const QString &source, const QString &outFolder, std::int64_t pieceSize)
{
    QStringList existing;
    const std::int64_t count = splitPieceCount(QFileInfo(source).size(), pieceSize);
    // Beyond the cap the list stays empty, as splitFile refuses such a split.
    if (count > kMaxSplitPieces)
        return existing;
    const QDir out(outFolder);
    const QString name = QFileInfo(source).fileName();
    for (std::int64_t k = 1; k <= count; ++k) {
        const QString path = out.filePath(pieceFileName(name, k));
        // isSymLink also catches a link whose target is missing, for which exists() is false.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            existing << path;
    }
    return existing;
}

bool splitFile(const QString &source, const QString &outFolder, std::int64_t pieceSize, bool overwrite,
               SplitResult *result, QString *error)
{
    result->pieces.clear();
    if (pieceSize <= 0)
        return fail(error, QStringLiteral("the piece size must be a whole number greater than 0"));
    QFile in;
    qint64 size = 0;
    if (!platform::openRegularFile(source, kAnySize, &in, &size, error))
        return false;
    const std::int64_t count = splitPieceCount(size, pieceSize);
    if (count > kMaxSplitPieces)
        return fail(error, QStringLiteral("%1 would give %2 pieces; at most %3 are written")
                               .arg(source).arg(count).arg(kMaxSplitPieces));
    if (!QFileInfo(outFolder).isDir())
        return fail(error, QStringLiteral("the folder %1 does not exist").arg(outFolder));

    const QDir out(outFolder);
    const QString name = QFileInfo(source).fileName();
    QStringList targets;
    // Every target is checked before anything is written, so a refusal creates no file.
    for (std::int64_t k = 1; k <= count; ++k) {
        const QString path = out.filePath(pieceFileName(name, k));
        // Identities are compared rather than path strings, so a different spelling of the
        // source's path is still caught.
        if (sameFile(path, source))
            return fail(error, QStringLiteral("the piece %1 would be the file being split").arg(path));
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) {
            if (!overwrite)
                return fail(error, QStringLiteral("%1 exists already").arg(path));
            if (info.isDir())
                return fail(error, QStringLiteral("%1 is a folder").arg(path));
        }
        targets << path;
    }

    // Every piece is written in full beside its target first; only then are they renamed
    // into place, so a failure leaves the folder (and any file the user allowed us to
    // replace) exactly as it was.
    std::vector<platform::TemporarySibling> written;
    auto discardAll = [&] {
        for (platform::TemporarySibling &tmp : written)
            platform::discardTemporarySibling(&tmp);
    };
    std::int64_t offset = 0;
    for (const QString &path : std::as_const(targets)) {
        // The last piece gets what is left. With an exact multiple that is 0 bytes: the empty
        // piece is still created, but nothing is copied.
        const std::int64_t length = std::min<std::int64_t>(pieceSize, size - offset);
        platform::TemporarySibling tmp;
        QString why;
        bool ok = platform::createTemporarySibling(path, &tmp, &why);
        // tmp joins written before the copy, so discardAll also removes a piece whose copy or
        // close fails.
        if (ok)
            written.push_back(tmp);
        if (ok && length > 0 && !platform::copyFileBytes(in.handle(), offset, tmp.fd, length, source, path, &why))
            ok = false;
        if (ok && !platform::closeTemporarySibling(&written.back(), path, &why))
            ok = false;
        if (!ok) {
            discardAll();
            return fail(error, why);
        }
        offset += length;
    }
    // One flush for all pieces, then the renames: a failure leaves the pieces not yet in
    // place discarded; those in place are complete.
    QString why;
    // placed counts the pieces renamed into place, in order; result->pieces lists only those.
    const int placed = platform::commitTemporarySiblings(written, targets, &why);
    result->pieces = targets.mid(0, placed);
    if (placed < targets.size())
        return fail(error, why);
    return true;
}

QString joinOutputPath(const QString &piece, const QString &outFolder, const QString &extension)
{
    // The given piece's number is dropped. "photo.003" with extension "jpg" gives
    // outFolder/photo.jpg; an empty extension gives outFolder/photo.
    QString name = withoutExtension(QFileInfo(piece).fileName());
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    return QDir(outFolder).filePath(name);
}

bool joinPieces(const QString &piece, const QString &outFolder, const QString &extension, bool overwrite,
                JoinResult *result, QString *error)
{
    *result = {};
    if (extension.contains(QLatin1Char('/')))
        return fail(error, QStringLiteral("the extension may not contain \"/\""));
    const QFileInfo chosen(piece);
    const QDir folder = chosen.absoluteDir();
    const QString base = withoutExtension(chosen.fileName());
    // The set is always read from .001 upward in the chosen piece's folder, whichever piece was
    // chosen.
    auto pieceAt = [&](std::int64_t k) { return folder.filePath(base + pieceSuffix(k)); };

    const QString first = pieceAt(1);
    if (!QFileInfo(first).isFile())
        return fail(error, QStringLiteral("the first piece %1 is missing").arg(first));
    if (!QFileInfo(outFolder).isDir())
        return fail(error, QStringLiteral("the folder %1 does not exist").arg(outFolder));
    const QString output = joinOutputPath(piece, outFolder, extension);

    // Which pieces belong to the set: full-size ones up to the first shorter one.
    const std::int64_t fullSize = QFileInfo(first).size();
    QStringList pieces;
    bool complete = false;
    // Stops at the first missing file, at a piece longer than the first, or at a shorter piece,
    // which is kept as the last one. A first piece of 0 bytes is a set by itself.
    for (std::int64_t k = 1;; ++k) {
        const QString path = pieceAt(k);
        const QFileInfo info(path);
        if (!info.isFile()) {
            // One full piece alone is a whole set: a source shorter than the piece size.
            if (k > 2)
                result->warnings << QStringLiteral("%1 is missing: the set may be incomplete").arg(path);
            break;
        }
        if (info.size() > fullSize) {
            result->warnings << QStringLiteral("%1 is longer than the first piece").arg(path);
            break;
        }
        pieces << path;
        if (info.size() < fullSize || fullSize == 0) {
            complete = true;
            break;
        }
    }
    Q_UNUSED(complete);

    // Every other numbered file of the set is named, and none of them may be the output.
    const QString prefix = base + QLatin1Char('.');
    QStringList numbered;
    // Hidden and system entries are listed too, so no numbered file escapes the checks below.
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!entry.startsWith(prefix))
            continue;
        const QString digits = entry.mid(prefix.size());
        // Three or more ASCII digits count as a number: "photo.0042" qualifies, "photo.42" and
        // "photo.04a" do not.
        bool isNumber = digits.size() >= 3;
        for (QChar c : digits)
            isNumber = isNumber && c.isDigit() && c.unicode() < 128;
        if (!isNumber)
            continue;
        const QString path = folder.filePath(entry);
        numbered << path;
        // A file already named in a warning, such as a piece longer than the first, is not
        // reported a second time.
        const bool named = std::any_of(result->warnings.cbegin(), result->warnings.cend(),
                                       [&](const QString &w) { return w.startsWith(path + QLatin1Char(' ')); });
        if (!pieces.contains(path) && !named)
            result->warnings << QStringLiteral("%1 was left out").arg(path);
    }
    // Every numbered file is checked, not only the joined ones, so an overwrite cannot replace any
    // piece in the folder.
    for (const QString &path : std::as_const(numbered))
        if (sameFile(output, path))
            return fail(error, QStringLiteral("the output %1 would be one of the pieces").arg(output));
    const QFileInfo target(output);
    // isSymLink makes a dangling link count as existing.
    if ((target.exists() || target.isSymLink()) && !overwrite)
        return fail(error, QStringLiteral("%1 exists already").arg(output));
    if (target.isDir())
        return fail(error, QStringLiteral("%1 is a folder").arg(output));

    platform::TemporarySibling tmp;
    if (!platform::createTemporarySibling(output, &tmp, error))
        return false;
    std::int64_t total = 0;
    for (const QString &path : std::as_const(pieces)) {
        QFile in;
        qint64 size = 0;
        if (!platform::openRegularFile(path, kAnySize, &in, &size, error)
            || !platform::copyFileBytes(in.handle(), 0, tmp.fd, size, path, output, error)) {
            platform::discardTemporarySibling(&tmp);
            return false;
        }
        // total is the sum of the sizes reported when each piece was opened.
        total += size;
    }
    // The result is filled only after the rename, so a failure leaves it empty apart from
    // warnings.
    if (!platform::commitTemporarySibling(&tmp, output, error))
        return false;
    result->output = output;
    result->bytes = total;
    result->piecesUsed = pieces;
    return true;
}

} // namespace ov::tools
