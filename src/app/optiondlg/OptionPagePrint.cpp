/*
 * Builds the printing page as one untitled group box stacked top to bottom. It holds the PrintScan
 * switch, the printer list, preview and alignment options, and date, time and user check boxes.
 * Below those come a font button with two font labels, the border width, and a footer text field
 * with registry history. Each row is a layout inside the group, and every control carries the
 * object name other code uses to fill and read it.
 */
#include "app/optiondlg/OptionPages.h"

#include "document/HistoryCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ov::app {

// "Drucken": PrintScan, the printer and the page's texts.
QWidget *BuildPrintPage(const OptionPageKit &kit)
{
    QVBoxLayout *v = nullptr;
    QWidget *page = NewOptionPage("PrintTabSheet", &v);
    auto *group = new QGroupBox(page);
    group->setObjectName(QStringLiteral("PrintGroupBox"));
    auto *g = new QVBoxLayout(group);
    g->addWidget(NewOptionCheck(group, "PrintScanCheckBox",
                                QStringLiteral("&Automatische Druckausgabe nach Scan (PrintScan)")));
    auto *printerRow = new QHBoxLayout;
    // Created empty here. The label after it receives it as its target, and stretch 1 lets the
    // list take the row's spare width.
    QComboBox *printers = NewOptionList(group, "PrinterComboBox");
    printerRow->addWidget(NewOptionLabel(group, "PrinterLabel", QString::fromUtf8("Drucker &wählen:"), printers));
    printerRow->addWidget(printers, 1);
    g->addLayout(printerRow);
    g->addWidget(NewOptionCheck(group, "PrPrevMaxStartCheckBox", QStringLiteral("Druckvorschau maximiert starten")));
    auto *aligns = new QHBoxLayout;
    aligns->addWidget(NewOptionRadios(group, "PrPrintDocAlignRadioGroup", QStringLiteral("Blattausri&chtung")));
    aligns->addWidget(NewOptionRadios(group, "PrGraphicAlignRadioGroup", QStringLiteral("Grafikausrichtung")));
    g->addLayout(aligns);
    auto *lines = new QHBoxLayout;
    lines->addWidget(NewOptionCheck(group, "PrintDateCheckBox", QStringLiteral("&Datum ausgeben")));
    lines->addWidget(NewOptionCheck(group, "PrintTimeCheckBox", QStringLiteral("Z&eit ausgeben")));
    lines->addWidget(NewOptionCheck(group, "PrintUserCheckBox", QStringLiteral("&Benutzer-Name")));
    g->addLayout(lines);
    auto *font = new QHBoxLayout;
    font->addWidget(NewOptionButton(group, "FontButton", QStringLiteral("&Schriftart...")));
    // Both font labels start with empty text; the name label stretches, so the size label sits at
    // the right end of the row.
    font->addWidget(NewOptionLabel(group, "PrFontNameLabel", QString()), 1);
    font->addWidget(NewOptionLabel(group, "PrFontSizeLabel", QString()));
    g->addLayout(font);
    auto *border = new QHBoxLayout;
    // The border spin box sits right of its label and is pushed to the left by the stretch after
    // it.
    QSpinBox *width = NewOptionNumber(group, "PrGrBorderWidthSpinBox", 0, 25);
    border->addWidget(NewOptionLabel(group, "PrGrBorderWidthLabel", QString::fromUtf8("Ra&hmenstärke:"), width));
    border->addWidget(width);
    border->addStretch();
    g->addLayout(border);
    // The text field's history goes through kit.registry under "PrintFeetLines"; it is the only
    // control on this page that uses kit.
    auto *text = NewOptionHistory(group, kit.registry, "PrintTextComboBox", "PrintFeetLines");
    auto *textRow = new QHBoxLayout;
    textRow->addWidget(NewOptionLabel(group, "PrintTextLabel", QStringLiteral("&Text:"), text));
    textRow->addWidget(text, 1);
    g->addLayout(textRow);
    v->addWidget(group);
    v->addStretch();
    return page;
}

} // namespace ov::app
