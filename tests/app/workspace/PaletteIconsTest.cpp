/*
 * Checks that every palette icon draws a usable picture. Each icon must cover enough pixels at
 * toolbar sizes, have a disabled form that is grey and lighter, and differ from every other icon
 * at 16 pixels. kIcons pairs each enum value with a name, which drives the parameterised tests and
 * their names. A proxy style returns every generated pixmap unchanged, so the disabled checks see
 * only what the icon itself provides.
 */
#include "app/workspace/PaletteIcons.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace ov::app;

namespace {

// The name gives each instantiated test its name and is what PrintTo prints.
struct NamedIcon {
    PaletteIcon icon;
    const char *name;
};

constexpr NamedIcon kIcons[] = {
    {PaletteIcon::Scan, "Scan"},
    {PaletteIcon::ScanDesktop, "ScanDesktop"},
    {PaletteIcon::Open, "Open"},
    {PaletteIcon::SaveAs, "SaveAs"},
    {PaletteIcon::FastSave, "FastSave"},
    {PaletteIcon::Cut, "Cut"},
    {PaletteIcon::Copy, "Copy"},
    {PaletteIcon::Paste, "Paste"},
    {PaletteIcon::Undo, "Undo"},
    {PaletteIcon::FitWindow, "FitWindow"},
    {PaletteIcon::CentrePicture, "CentrePicture"},
    {PaletteIcon::StretchPicture, "StretchPicture"},
    {PaletteIcon::FocusPicture, "FocusPicture"},
    {PaletteIcon::Transparency, "Transparency"},
    {PaletteIcon::FullScreen, "FullScreen"},
    {PaletteIcon::ColourWindow, "ColourWindow"},
    {PaletteIcon::AutoFile, "AutoFile"},
    {PaletteIcon::Loupe, "Loupe"},
    {PaletteIcon::PrintScan, "PrintScan"},
    {PaletteIcon::TimeScan, "TimeScan"},
    {PaletteIcon::Manual, "Manual"},
    {PaletteIcon::Readme, "Readme"},
    {PaletteIcon::Info, "Info"},
    {PaletteIcon::Exit, "Exit"},
};
// Found by gtest through argument lookup, so failure messages show the icon's name and not raw
// bytes.
void PrintTo(const NamedIcon &named, std::ostream *os)
{
    *os << named.name;
}

// Checks only the count. It assumes the enum values run from zero without gaps and end at Exit.
static_assert(std::size(kIcons) == static_cast<std::size_t>(PaletteIcon::Exit) + 1, "every icon is in the table");

QImage image(PaletteIcon which, int size, QIcon::Mode mode = QIcon::Normal)
{
    // Converted to ARGB32 so that pixel reads give the alpha and colour in a single format.
    return paletteIcon(which).pixmap(size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Share of pixels that are at least half opaque.
double coverage(const QImage &img)
{
    int opaque = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            opaque += qAlpha(img.pixel(x, y)) >= 128;
    // The result is a fraction from 0 to 1. At 16 pixels, 256 pixels in all, a coverage above 0.15
    // needs at least 39 opaque pixels.
    return double(opaque) / (img.width() * img.height());
}

// Mean brightness of the visible pixels, weighted by their opacity.
double brightness(const QImage &img)
{
    double sum = 0, weight = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // Opacity weights each pixel. Grey 200 at alpha 255 and grey 0 at alpha 85 give 51000
            // / 340 = 150.
            sum += qGray(c) * qAlpha(c);
            weight += qAlpha(c);
        }
    // A fully transparent image yields 0.
    return weight > 0 ? sum / weight : 0;
}

bool allGrey(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // Pixels with zero alpha are skipped, whatever colour they carry.
            if (qAlpha(c) > 0 && (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)))
                return false;
        }
    return true;
}

// A style that leaves disabled pixmaps as they are, as some platform styles nearly do:
// the icons must bring their own disabled look.
class NoDisabledLookStyle : public QProxyStyle {
public:
    // Returns the input for every mode, so no disabled look is generated.
    QPixmap generatedIconPixmap(QIcon::Mode, const QPixmap &pixmap, const QStyleOption *) const override
    {
        return pixmap;
    }
};

class PaletteIconTest : public ::testing::TestWithParam<NamedIcon> {
protected:
    // Installed once before any test in the suite renders an icon.
    static void SetUpTestSuite() { QApplication::setStyle(new NoDisabledLookStyle); }
};

TEST_P(PaletteIconTest, DrawsAVisiblePictureAtToolBarSizes)
{
    for (int size : {16, 32}) {
        SCOPED_TRACE(size);
        const QImage img = image(GetParam().icon, size);
        ASSERT_EQ(img.size(), QSize(size, size));
        EXPECT_GT(coverage(img), 0.15);
    }
}

TEST_P(PaletteIconTest, DisabledPictureIsGreyAndLighter)
{
    for (int size : {16, 24}) {
        SCOPED_TRACE(size);
        const QImage normal = image(GetParam().icon, size);
        const QImage disabled = image(GetParam().icon, size, QIcon::Disabled);
        ASSERT_EQ(disabled.size(), normal.size());
        EXPECT_NE(disabled, normal);
        EXPECT_TRUE(allGrey(disabled));
        // A margin of 20 on the 0 to 255 grey scale.
        EXPECT_GT(brightness(disabled), brightness(normal) + 20);
        EXPECT_GT(coverage(disabled), 0.10);
    }
}

// The generator names each instance after its table entry, such as
// All/PaletteIconTest.DrawsAVisiblePictureAtToolBarSizes/Scan.
INSTANTIATE_TEST_SUITE_P(All, PaletteIconTest, ::testing::ValuesIn(kIcons),
                         [](const ::testing::TestParamInfo<NamedIcon> &info) { return std::string(info.param.name); });

TEST(PaletteIcons, NoTwoIconsLookAlikeAtSixteenPixels)
{
    // Visits each unordered pair once: 24 icons give 24 × 23 / 2 = 276 comparisons.
    for (std::size_t a = 0; a < std::size(kIcons); ++a)
        for (std::size_t b = a + 1; b < std::size(kIcons); ++b)
            EXPECT_NE(image(kIcons[a].icon, 16), image(kIcons[b].icon, 16))
                << kIcons[a].name << " and " << kIcons[b].name;
}

} // namespace
