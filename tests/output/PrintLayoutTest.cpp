/*
 * Checks the page geometry computed by layoutPage, the PDF that printPage draws from it, and the
 * unit conversions in XPrintUnits. The layout tests work on numbers alone, while the PDF tests
 * write a page with QPdfWriter and read it back with the poppler tools, skipping when those tools
 * are missing.
 */
#include "output/PrintLayout.h"
#include "output/PrintReport.h"
#include "output/XPrintUnits.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::output;

TEST(PrintLayout, ThePageAsTheReportLaysItOut)
{
    PrintSettings s;
    // Portrait: a 180 mm band is 681 report pixels; a picture of 300 centred starts at 190.
    s.graphicAlign = 1;
    PrintPage p = layoutPage(s, QSize(300, 200), QStringLiteral("d"), QStringLiteral("t"), QStringLiteral("u"));
    EXPECT_EQ(bandWidthPx(180.0), 681);
    // The centred start is (681 − 300) / 2 = 190.5, kept as 190.
    EXPECT_EQ(p.pictureLeftPx, 190);
    EXPECT_FALSE(p.landscape);
    // Default settings give A4 portrait, with the detail band starting at the 20 mm top margin.
    EXPECT_EQ(p.paperMm, QSizeF(210, 297));
    EXPECT_FALSE(p.header) << "no text, no header";
    EXPECT_DOUBLE_EQ(p.detailMm.top(), 20.0);
    EXPECT_DOUBLE_EQ(p.footerMm.bottom(), 297.0 - 20.0) << "the footer at the bottom of the printable area";
    EXPECT_TRUE(p.date.isEmpty() && p.time.isEmpty() && p.user.isEmpty()) << "footer options off";
    // 300 pixels at 96 per inch are 79.375 mm.
    EXPECT_NEAR(p.pictureMm.width(), 300 * 25.4 / 96, 1e-9) << "96 pixels per inch";

    // Header text, footer texts, left alignment, landscape; orientation 2 is portrait.
    s = PrintSettings();
    s.text = QStringLiteral("Kopf");
    s.date = s.user = true;
    s.orientation = 1;
    // The time is passed but not requested, so it stays empty while the date is kept.
    p = layoutPage(s, QSize(300, 200), QStringLiteral("14.12.2026"), QStringLiteral("12:00"), QStringLiteral("Benutzer: ann"));
    EXPECT_TRUE(p.landscape);
    EXPECT_TRUE(p.header);
    // A header band pushes the detail band down by kBandMm.
    EXPECT_DOUBLE_EQ(p.detailMm.top(), 20.0 + PrintPage::kBandMm);
    EXPECT_EQ(p.pictureLeftPx, 0);
    EXPECT_EQ(p.date, QStringLiteral("14.12.2026"));
    EXPECT_TRUE(p.time.isEmpty());
    s.orientation = 2;
    EXPECT_FALSE(layoutPage(s, QSize(10, 10), {}, {}, {}).landscape);

    // Larger than the band: scaled down with its aspect, never cut.
    s = PrintSettings();
    // A 3840×2160 picture must fit the detail band in both directions and keep its 16:9 ratio.
    p = layoutPage(s, QSize(3840, 2160), {}, {}, {});
    EXPECT_LE(p.pictureMm.width(), p.detailMm.width() + 1e-9);
    EXPECT_LE(p.pictureMm.height(), p.detailMm.height() + 1e-9);
    EXPECT_NEAR(p.pictureMm.width() / p.pictureMm.height(), 3840.0 / 2160.0, 1e-6);
    s.borderWidth = 0;
    EXPECT_EQ(layoutPage(s, QSize(10, 10), {}, {}, {}).frameMm, 0.0) << "width 0: no frame";
}

TEST(PrintReport, APdfPageHoldsTheTextsOnA4)
{
    // Skips the test when poppler's pdftotext is not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir dir;
    PrintSettings s;
    s.text = QStringLiteral("Orvisto Testseite");
    s.date = s.time = s.user = true;
    s.orientation = 1;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const PrintPage page = layoutPage(s, picture.size(), QStringLiteral("14.12.2026"), QStringLiteral("18:00:00"),
                                      QStringLiteral("Benutzer: ann"));
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    {
        // The writer lives in its own scope, so its destructor finishes the file before pdftotext
        // reads it.
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        ASSERT_TRUE(printPage(writer, page, picture));
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // The header text and every requested footer text must appear in the extracted text.
    for (const char *expected : {"Orvisto Testseite", "14.12.2026", "18:00:00", "Benutzer: ann"})
        EXPECT_TRUE(out.contains(QLatin1String(expected))) << expected << "\n" << out.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString facts = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(facts.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << facts.toStdString();
    // Landscape A4 is 842 by 595 points.
    EXPECT_TRUE(facts.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts \\(A4\\)"))))
        << "A4 landscape\n" << facts.toStdString();
}

// The footer font options reach the labels: the PDF names the chosen font.
TEST(PrintReport, TheLabelsUseTheChosenFont)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    const struct
    {
        const char *family;
        const char *inPdf;
    } cases[] = {{"DejaVu Serif", "DejaVuSerif"}, {"Standard", "LiberationSans"}};
    for (const auto &k : cases) {
        QTemporaryDir dir;
        PrintSettings s;
        s.date = true;
        s.fontFamily = QLatin1String(k.family);
        s.fontPoints = 14;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const PrintPage page = layoutPage(s, picture.size(), QStringLiteral("14.12.2026"), {}, {});
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        {
            QPdfWriter writer(pdf);
            // Uses the writer's default resolution; as above, the scope closes the file before
            // pdffonts runs.
            ASSERT_TRUE(printPage(writer, page, picture));
        }
        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {pdf});
        ASSERT_TRUE(fonts.waitForFinished(20000));
        const QString out = QString::fromUtf8(fonts.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QLatin1String(k.inPdf))) << k.family << "\n" << out.toStdString();
    }
}

TEST(XPrintUnits, TheComponentsUnitsAndMapping)
{
    // Margins of 300 dots at 300 dpi are one inch: 254 tenths of a millimetre.
    EXPECT_EQ(rescaleMargin(300, 300, XPrintScaling::Dot, XPrintScaling::Metric10), 254);
    // 254 tenths of a millimetre are one inch, which is 1000 thousandths of an inch in Mil.
    EXPECT_EQ(rescaleMargin(254, 300, XPrintScaling::Metric10, XPrintScaling::Mil), 1000);
    // 150 tenths are 15 mm or 0.5906 inch, which is 354.33 dots at 600 dpi, truncated to 354.
    EXPECT_EQ(unitsToDots(150, 600, XPrintScaling::Metric10), 354) << "truncating";
    // Converted back, 354 dots are 149.86 tenths, truncated to 149, one less than the start.
    EXPECT_EQ(dotsToUnits(354, 600, XPrintScaling::Metric10), 149);
    struct Case
    {
        int dpi;
        XPrintScaling scaling;
        int window, viewport;
    };
    // Each window-to-viewport pair has the ratio of units per inch to dots per inch: 3048 to 7200
    // equals 254 to 600, 30480 to 3600 equals 2540 to 300, and 24000 to 7200 equals 1000 to 300.
    for (const Case c : {Case{600, XPrintScaling::Metric10, 3048, 7200}, Case{300, XPrintScaling::Metric100, 30480, 3600},
                         Case{300, XPrintScaling::Mil, 24000, 7200}}) {
        const Extents e = mappingExtents(c.dpi, c.scaling);
        EXPECT_EQ(e.window, c.window) << c.dpi;
        EXPECT_EQ(e.viewport, c.viewport) << c.dpi;
    }
    // The same size of -10 gives 4 or 10 units depending on the last argument, while in Dot
    // scaling 12 stays 12.
    EXPECT_EQ(fontSizeInUnits(-10, XPrintScaling::Metric10, 600, true), 4);
    EXPECT_EQ(fontSizeInUnits(-10, XPrintScaling::Metric10, 600, false), 10);
    EXPECT_EQ(fontSizeInUnits(12, XPrintScaling::Dot, 600, true), 12);
}
