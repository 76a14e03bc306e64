#pragma once

#include "PixelFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace ov::formats {

enum class GraphicKind { Bitmap, Jpeg, Gif, Png, Metafile, Icon };

// A picture as the program holds it: one of the graphic classes below.
class Graphic
{
public:
    virtual ~Graphic() = default;
    virtual GraphicKind kind() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    bool isEmpty() const { return width() <= 0 || height() <= 0; }
    // The picture as full-colour pixels (alpha only where the format has real transparency).
    virtual QImage toImage() const = 0;
    virtual std::unique_ptr<Graphic> clone() const = 0;
    // A bitmap or one of its subclasses.
    virtual bool isBitmap() const { return false; }
};

// A bitmap with an explicit pixel format. Palette formats are Indexed8 images with 2, 16 or
// 256 colours; full-colour formats never carry alpha (the fourth byte of a 32-bit pixel is
// not opacity).
class Bitmap : public Graphic
{
public:
    Bitmap() = default;
    // Takes the picture in the pixel format that describes it.
    explicit Bitmap(const QImage &image);
    Bitmap(const QImage &image, PixelFormat format);

    GraphicKind kind() const override { return GraphicKind::Bitmap; }
    int width() const override { return m_image.width(); }
    int height() const override { return m_image.height(); }
    QImage toImage() const override;
    std::unique_ptr<Graphic> clone() const override { return std::make_unique<Bitmap>(*this); }
    bool isBitmap() const override { return true; }
    // Exactly a plain bitmap, not a subclass (only a plain bitmap is editable).
    virtual bool isPlainBitmap() const { return true; }

    PixelFormat pixelFormat() const { return m_format; }
    // Changes the depth by the fixed table of PixelFormat.h.
    void setPixelFormat(PixelFormat format);
    // Monochrome: 1 bit black/white, as the BMP setting asks.
    void setMonochrome(bool monochrome);
    bool isMonochrome() const { return m_format == PixelFormat::Bit1; }

    const QImage &image() const { return m_image; }
    QList<QRgb> palette() const { return m_image.colorTable(); }

protected:
    QImage m_image;
    PixelFormat m_format = PixelFormat::Bit24;
};

// The program's own bitmap container: a plain BMP file under the extension "ovg".
class OvgFile : public Bitmap
{
public:
    using Bitmap::Bitmap;
    std::unique_ptr<Graphic> clone() const override { return std::make_unique<OvgFile>(*this); }
    bool isPlainBitmap() const override { return false; }

private:
    quint32 m_tag = 0; // kept for layout compatibility; nothing reads or writes it
};

// The class registered for "TIF": reads bitmap data only.
class TifFile : public Bitmap
{
public:
    using Bitmap::Bitmap;
    std::unique_ptr<Graphic> clone() const override { return std::make_unique<TifFile>(*this); }
    bool isPlainBitmap() const override { return false; }
};

// Scale a JPEG is decoded at.
enum class JpegScale { Full = 1, Half = 2, Quarter = 4, Eighth = 8 };

// A JPEG picture that keeps its compressed bytes, so it can decode again at 1/2, 1/4, 1/8.
class JpegImage : public Graphic
{
public:
    JpegImage() = default;
    // Decodes `data` at full size; false with a message when it is not a readable JPEG.
    bool load(const QByteArray &data, QString *error);
    // Encodes a picture (quality 90, baseline, colour or grey).
    bool assign(const QImage &image, int quality, bool grey, QString *error);

    GraphicKind kind() const override { return GraphicKind::Jpeg; }
    int width() const override { return m_decoded.width(); }
    int height() const override { return m_decoded.height(); }
    QImage toImage() const override { return m_decoded; }
    std::unique_ptr<Graphic> clone() const override { return std::make_unique<JpegImage>(*this); }

    JpegScale scale() const { return m_scale; }
    bool setScale(JpegScale scale, QString *error);
    const QByteArray &data() const { return m_data; }
    bool isGrey() const { return m_grey; }

private:
    QByteArray m_data;
    QImage m_decoded;
    JpegScale m_scale = JpegScale::Full;
    bool m_grey = false;
};

// A GIF picture: its first frame as an Indexed8 image; a transparent index shows as a colour
// with alpha 0 in the colour table.
class GifImage : public Graphic
{
public:
    GifImage() = default;
    explicit GifImage(const QImage &indexed) : m_image(indexed) {}
    GraphicKind kind() const override { return GraphicKind::Gif; }
    int width() const override { return m_image.width(); }
    int height() const override { return m_image.height(); }
    QImage toImage() const override;
    std::unique_ptr<Graphic> clone() const override { return std::make_unique<GifImage>(*this); }
    const QImage &image() const { return m_image; }
    bool interlaced = false;

private:
    QImage m_image;
};

// A PNG picture; alpha is kept as the file has it. A grey file is held as full colour and
// remembered as grey, so it can be written as grey again.
class PngImage : public Graphic
{
public:
    PngImage() = default;
    explicit PngImage(const QImage &image, bool grey = false) : m_image(image), m_grey(grey) {}
    GraphicKind kind() const override { return GraphicKind::Png; }
    int width() const override { return m_image.width(); }
    int height() const override { return m_image.height(); }
    QImage toImage() const override { return m_image; }
    std::unique_ptr<Graphic> clone() const override { return std::make_unique<PngImage>(*this); }
    const QImage &image() const { return m_image; }
    bool isGrey() const { return m_grey; }

private:
    QImage m_image;
    bool m_grey = false;
};

// A Windows metafile (WMF) or enhanced metafile (EMF), kept as its file bytes and played
// with QPainter when it is drawn.
class Metafile : public Graphic
{
public:
    Metafile() = default;
    GraphicKind kind() const override { return GraphicKind::Metafile; }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    QImage toImage() const override;
    std::unique_ptr<Graphic> clone() const override { return std::make_unique<Metafile>(*this); }

    bool isEnhanced() const { return m_enhanced; }
    const QByteArray &data() const { return m_data; }
    // Reads a file's bytes (WMF with or without the placeable header, or EMF by signature).
    bool load(const QByteArray &data, QString *error);
    // A metafile with the picture drawn once at 0,0.
    static Metafile fromImage(const QImage &image, bool enhanced, const QString &description);
    // The same drawing as the other kind of metafile (played and recorded as one bitmap).
    Metafile convertedTo(bool enhanced, QString *error) const;

private:
    QByteArray m_data;
    bool m_enhanced = false;
    int m_width = 0;
    int m_height = 0;
};

// An icon: the chosen image of an icon file as ARGB32.
class IconImage : public Graphic
{
public:
    IconImage() = default;
    explicit IconImage(const QImage &argb) : m_image(argb) {}
    GraphicKind kind() const override { return GraphicKind::Icon; }
    int width() const override { return m_image.width(); }
    int height() const override { return m_image.height(); }
    QImage toImage() const override { return m_image; }
    std::unique_ptr<Graphic> clone() const override { return std::make_unique<IconImage>(*this); }
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};

} // namespace ov::formats
