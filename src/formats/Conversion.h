#pragma once

#include "Graphic.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ov::formats {

// The fixed text shown when a pair of types has no conversion routine.
inline constexpr char kNoRoutineMessage[] = "Konvertier-Routine steht nicht zur Verfügung (unit: GraphicConvert)!";

// What the conversion asks of its caller: the progress window to close and the message
// to show when there is no routine. Both may be left empty.
class ConversionFeedback
{
public:
    virtual ~ConversionFeedback() = default;
    virtual void closeProgress() {}
    virtual void showMessage(const QString &text) { (void)text; }
};

enum class ConversionRoute { None, Direct, ThroughBitmap };

// Routine number (1..46, 12 unused) for a pair of lower-case extensions with their dots,
// or -1 when the pair is not supported. ".jpg" and ".jpeg" towards ".bmp" share a routine.
int FindConversion(const QString &sourceExt, const QString &destExt);
ConversionRoute conversionRoute(const QString &sourceExt, const QString &destExt);

// Destination name of a conversion: the source's file name in the destination folder with
// its last four characters (five for a ".jpeg" source) replaced by the destination extension.
QString conversionDestination(const QString &sourceFile, const QString &destFolder, const QString &sourceExt,
                              const QString &destExt);

enum class ConvertStatus { Converted, NoRoutine, Failed };
struct ConvertResult
{
    ConvertStatus status = ConvertStatus::Failed;
    QString destination;
    QString error;
    bool ok() const { return status == ConvertStatus::Converted; }
};

// Converts one file between two types by the conversion matrix. Both extensions include the
// dot; case does not matter. The temporary-bitmap routes run in memory. The destination is
// written through a temporary file renamed into place, so a failure leaves no partial file;
// a destination that is the source file itself is refused.
ConvertResult ConvertFile(const QString &sourceFile, const QString &destFolder, const QString &sourceExt,
                          ConversionFeedback *feedback, const QString &destExt);

// Like ConvertFile, but a pair the matrix lacks (other than a file onto itself) goes through a
// bitmap: the source is read as the row towards ".bmp" reads it and written with the ".bmp"
// row's method. Used by the command-line conversion. `destination` overrides the name.
ConvertResult convertAnyPair(const QString &sourceFile, const QString &sourceExt, const QString &destExt,
                             const QString &destination, bool overwrite);

// The source's picture as the routine towards ".bmp" makes it: opaque, transparent parts
// composed onto white.
Bitmap conversionBitmap(const Graphic &source);
// The picture a route through a bitmap hands on in memory: the bitmap above, except that a
// source with real transparency or grey levels is handed on as read, so the destination can
// keep them.
std::unique_ptr<Graphic> transientBitmap(const Graphic &source);
// A picture read from a file with pixels that are not fully opaque (PNG alpha or tRNS, a GIF's
// transparent colour, an icon's alpha or mask). Bitmaps and screen captures never are.
bool carriesTransparency(const Graphic &source);
// A PNG or JPEG file that stores grey levels.
bool isGreyPicture(const Graphic &source);
// Encodes towards a destination type with the encoder defaults of the conversion.
bool encodeConversion(const Graphic &source, const QString &destExt, QByteArray *out, QString *error);

// A conversion in memory: the source file read and encoded towards destExt along the route the
// matrix gives (a pair it lacks fails with kNoRoutineMessage). Batch runs write the bytes
// themselves, so they decide how a target is replaced and when the disk is synced.
ConvertResult convertFileData(const QString &sourceFile, const QString &sourceExt, const QString &destExt,
                              QByteArray *out);

// Icon from a bitmap at its full size; no transparent colour gives an all-opaque mask.
IconImage BitmapToIcon(const Bitmap &bitmap, std::optional<QRgb> transparent = std::nullopt);
// Bitmap from an icon; transparent pixels become white.
Bitmap IconToBitmap(const IconImage &icon);

// Thumbnails: the picture fitted into a W x H box filled with `colour`.
// A width of 0 or less fails with "Ungültige Breite", then a height of 0 or less with
// "Ungültige Höhe"; nothing is written then.
bool MakeJpegThumbnail(const QString &source, const QString &destination, int width, QRgb colour, int height,
                       QString *error);
bool MakeJpegThumbnailData(const QByteArray &source, QByteArray *destination, int width, QRgb colour, int height,
                           QString *error);
bool MakeBitmapThumbnail(const QString &source, const QString &destination, int width, QRgb colour, int height,
                         QString *error);
bool MakeBitmapThumbnailData(const QByteArray &source, QByteArray *destination, int width, QRgb colour, int height,
                             QString *error);
// The box-fit rule of both thumbnail makers.
QRect thumbnailRect(int sourceWidth, int sourceHeight, int width, int height);

} // namespace ov::formats
