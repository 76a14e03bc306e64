#pragma once

#include "GifCodec.h"
#include "Graphic.h"
#include "PngCodec.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace ov::formats {

// The nine save formats by index (the order of the file-type setting).
inline constexpr int kFormatCount = 9;
enum FormatIndex { FmtBmp = 0, FmtJpg, FmtGif, FmtWmf, FmtEmf, FmtIco, FmtOvg, FmtTif, FmtPng };

QString FormatExtension(int index);              // ".bmp" ... ".png"; empty outside 0..8
int FormatIndexOfExtension(const QString &ext);  // ".jpeg" and ".tiff" count; -1 otherwise
bool IsOpenableExtension(const QString &extension); // lower-cased, with the dot
// The extension of a file name, lower-cased, with its dot ("" when it has none).
QString lowerExtension(const QString &fileName);

// Options the save writers take (the program's save settings map onto these).
struct SaveOptions
{
    PixelFormat bmpPixelFormat = PixelFormat::Bit24;
    bool bmpMonochrome = false;
    bool bmpMonochromeFirst = false; // the automatic save sets monochrome before the format
    bool jpegGrey = false;
    int jpegQuality = 90;
    GifEncodeOptions gif;
    QString emfPictureName = QStringLiteral("Orvisto EMF-Grafik");
};

// Reads a file into the graphic class its extension names (".bmp" bitmap, ".ovg" OvgFile,
// ".tif" TifFile (bitmap data only), ".jpg"/".jpeg" JPEG, ".gif", ".png", ".wmf"/".emf"
// metafile, ".ico" icon). Files above the size bound are refused before they are read.
std::unique_ptr<Graphic> readGraphicFile(const QString &path, QString *error);
std::unique_ptr<Graphic> decodeGraphic(const QByteArray &data, const QString &extension, QString *error);
// Like readGraphicFile with the type given; plain bitmaps are read without a copy of the file.
std::unique_ptr<Graphic> readGraphicAs(const QString &path, const QString &extension, QString *error);
bool readFileBytes(const QString &path, QByteArray *data, QString *error);

// Encodes a picture for a format index with the save writers' rules. The BMP, OVG and TIFF
// writers take a bitmap; other graphics are drawn onto one first.
bool encodeForFormat(const Graphic &graphic, int formatIndex, const SaveOptions &options, QByteArray *out,
                     QString *error);

// Writes rows that are still arriving (a screen being read) as a PNG file, compressed and
// written while they come.
bool savePngRows(const Rgb32RowStream &rows, const QString &path, QString *error);

// Writes bytes through a temporary file renamed into place.
bool writeFileBytes(const QString &path, const QByteArray &data, QString *error);

// Saves a picture: encodes and writes atomically. A bitmap document gets the BMP settings
// applied to itself (it keeps the new pixel format), as the save writers do.
bool saveGraphic(Graphic &graphic, const QString &path, int formatIndex, const SaveOptions &options, QString *error);

} // namespace ov::formats
