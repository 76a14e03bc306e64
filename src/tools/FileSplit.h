#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ov::tools {

// File compare, split and join: plain file work for the split dialog, the compare command
// and their command-line switches. Nothing here asks the user; callers ask first and pass
// their answer as `overwrite`.

enum class CompareResult { Identical, Different, Failed };

// Sizes first, then block by block; never reads a whole file into memory.
CompareResult compareFiles(const QString &first, const QString &second, QString *error);

// The name of piece k (from 1) of a file: its extension replaced by "." and k with at least
// three digits ("pic.bmp" -> "pic.001"); a name whose only dot leads keeps it (".bashrc.001").
QString pieceFileName(const QString &sourceFileName, std::int64_t k);

// How many pieces a split writes: one more than the whole pieces, so an exact multiple
// ends in an empty piece, which marks the end of the set for the join.
std::int64_t splitPieceCount(std::int64_t sourceSize, std::int64_t pieceSize);

// More pieces than this are refused (a typo in the size would flood the folder).
constexpr std::int64_t kMaxSplitPieces = 100000;

// The pieces of a split of source into outFolder that exist already (to ask before replacing).
QStringList existingSplitPieces(const QString &source, const QString &outFolder, std::int64_t pieceSize);

struct SplitResult
{
    QStringList pieces;  // the pieces written, in order
};

// Splits source into outFolder. Refuses when a piece would be the source itself and, unless
// overwrite, when a piece exists. Each piece goes through a temporary file; on a failure the
// pieces written so far are removed, so no short set is left behind.
bool splitFile(const QString &source, const QString &outFolder, std::int64_t pieceSize, bool overwrite,
               SplitResult *result, QString *error);

// The join output for a chosen piece: outFolder + the piece's name without its extension,
// then "." + extension (no dot when the extension is empty).
QString joinOutputPath(const QString &piece, const QString &outFolder, const QString &extension);

struct JoinResult
{
    QString output;
    std::int64_t bytes = 0;
    QStringList piecesUsed;
    QStringList warnings;  // pieces left out, a set without its short last piece
};

// Joins the set the chosen piece belongs to, always from piece 001: full-size pieces are
// appended up to and with the first shorter one (the last piece of a split). Refuses when
// the output is one of the pieces and, unless overwrite, when it exists. The output is
// written to a temporary file renamed into place; a failure leaves nothing.
bool joinPieces(const QString &piece, const QString &outFolder, const QString &extension, bool overwrite,
                JoinResult *result, QString *error);

} // namespace ov::tools
