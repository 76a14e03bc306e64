/*
 * Builds the save page as three stacked group boxes for GIF, JPEG and bitmap output. Each group
 * has its own layout. GIF lays two radio groups and an options button side by side, and JPEG puts
 * three radio groups above a row of check boxes. Bitmap pairs a monochrome check box with a
 * labelled pixel-format list.
 */
#include "app/optiondlg/OptionPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov::app {

// "Sichern": how GIF, JPEG and bitmap files are written.
QWidget *BuildSavePage(const OptionPageKit &)
{
    QVBoxLayout *v = nullptr;
    QWidget *page = NewOptionPage("SaveTabSheet", &v);

    auto *gif = new QGroupBox(QStringLiteral("&GIFs"), page);
    gif->setObjectName(QStringLiteral("GifGroupBox"));
    auto *gl = new QHBoxLayout(gif);
    gl->addWidget(NewOptionRadios(gif, "GifCompRadioGroup", QStringLiteral("&Kompression")));
    gl->addWidget(NewOptionRadios(gif, "GifDithRadioGroup", QStringLiteral("&Dithering")));
    // Stretch 0 and bottom alignment keep the button at its natural size, level with the bottom of
    // the radio groups.
    gl->addWidget(NewOptionButton(gif, "GifColOptButton", QStringLiteral("Farb &Optimierung...")), 0, Qt::AlignBottom);
    v->addWidget(gif);

    auto *jpg = new QGroupBox(QStringLiteral("&JPGs"), page);
    jpg->setObjectName(QStringLiteral("JpgGroupBox"));
    auto *jl = new QVBoxLayout(jpg);
    auto *radios = new QHBoxLayout;
    radios->addWidget(NewOptionRadios(jpg, "JpgPixelFormatRadioGroup", QStringLiteral("&Pixelformat")));
    radios->addWidget(NewOptionRadios(jpg, "JpgColrRadioGroup", QStringLiteral("&Farbe")));
    radios->addWidget(NewOptionRadios(jpg, "JpgPerformanceRadioGroup", QStringLiteral("Performan&ce")));
    jl->addLayout(radios);
    auto *checks = new QHBoxLayout;
    checks->addWidget(NewOptionCheck(jpg, "JpgEncodingCheckBox", QString::fromUtf8("Progressive Verschl&üsselung")));
    QCheckBox *incremental = NewOptionCheck(jpg, "JpgIncDisplayCheckBox", QStringLiteral("Incremental Display"));
    // Incremental display is shown but disabled, so it cannot be changed from this page.
    incremental->setEnabled(false);
    checks->addWidget(incremental);
    checks->addWidget(NewOptionCheck(jpg, "JpgCompressCheckBox", QStringLiteral("Komprimieren")));
    jl->addLayout(checks);
    v->addWidget(jpg);

    auto *bmp = new QGroupBox(QStringLiteral("&Bitmaps"), page);
    bmp->setObjectName(QStringLiteral("BmpGroupBox"));
    auto *bl = new QHBoxLayout(bmp);
    bl->addWidget(NewOptionCheck(bmp, "BmpMonochromeCheckBox", QStringLiteral("&Monochrome")));
    QComboBox *format = NewOptionList(bmp, "BmpPixFormComboBox");
    bl->addWidget(NewOptionLabel(bmp, "BmpPixFormLabel", QStringLiteral("Pi&xelformat"), format));
    bl->addWidget(format);
    // The stretch keeps the bitmap controls packed at the left of their group.
    bl->addStretch();
    v->addWidget(bmp);
    v->addStretch();
    return page;
}

} // namespace ov::app
