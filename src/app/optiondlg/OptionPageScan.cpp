/*
 * Builds the scan page in two equal columns. The left column holds the scan-tool list, a delay
 * list with its button, and a preview button. The right column holds loupe, cursor, capture and
 * sound options plus the frame style and frame strength radio groups. The tool list is filled from
 * optionDesignItems keyed by its own object name, and one check box from the table is hidden
 * afterwards by name.
 */
#include "app/optiondlg/OptionPages.h"

#include "app/options/OptionRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ov::app {

// "Scannen": the scan tool and how capturing looks and sounds.
QWidget *BuildScanPage(const OptionPageKit &)
{
    QVBoxLayout *v = nullptr;
    QWidget *page = NewOptionPage("ScanTabSheet", &v);
    auto *columns = new QHBoxLayout;

    auto *left = new QVBoxLayout;
    auto *tools = new QListWidget(page);
    // The object name must be set before the next line, because optionDesignItems is called with
    // it.
    tools->setObjectName(QStringLiteral("ScanToolListBox"));
    tools->addItems(optionDesignItems(tools->objectName()));
    // Mouse tracking makes the list receive mouse-move events even when no button is pressed.
    tools->setMouseTracking(true);
    left->addWidget(NewOptionLabel(page, "ScanToolLabel", QStringLiteral("Scan-&Werkzeuge:"), tools));
    // Stretch 1 lets the tool list take the left column's spare height.
    left->addWidget(tools, 1);
    auto *delay = NewOptionList(page, "ScanDelayComboBox");
    left->addWidget(NewOptionLabel(page, "ScanDelayLabel", QStringLiteral("Scan-Dela&y"), delay));
    left->addLayout(WithButton(delay, NewOptionButton(page, "ScanDelayButton", QStringLiteral("..."))));
    left->addWidget(NewOptionButton(page, "PreviewButton", QStringLiteral("&Vorschau...")));
    // Both columns get stretch 1, so they share the page width equally.
    columns->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *loupeRow = new QHBoxLayout;
    loupeRow->addWidget(NewOptionCheck(page, "LoupeCheckBox", QStringLiteral("Koordinaten-&Lupe")));
    // The loupe factor spin box has no label of its own; it sits right after the loupe check box.
    loupeRow->addWidget(NewOptionNumber(page, "LFaktorSpinBox", 1, 10));
    loupeRow->addStretch();
    right->addLayout(loupeRow);
    const struct
    {
        const char *name;
        const char *caption;
    } checks[] = {
        {"CursorHintCheckBox", "&Koordinaten direkt am Cursor"},
        {"SCrossCheckBox", "Großer Scan-&Cursor "},
        {"DelLastTextscanResultCheckBox", "Vorherige Textscanresultate löschen"},
        {"MinAScanCheckBox", "Nach Scan &minimieren"},
        {"WithOrvistoWinCheckBox", "Orvisto &mitscannen (Hotkeys)"},
        {"ImgWithMouseCheckBox", "Maus&zeiger mitscannen"},
        {"CtrlScanInStatbarCheckBox", "&Elementscan in Statbar"},
        {"ScanToClipboardCheckBox", "In &Zwischenablage"},
        {"FilledShapeCheckBox", "Tool f&üllen"},
    };
    for (const auto &c : checks)
        right->addWidget(NewOptionCheck(page, c.name, QString::fromUtf8(c.caption)));
    // findChild depends on the name in the table above. The hidden box stays in the right column's
    // layout and can still be found by name.
    page->findChild<QCheckBox *>(QStringLiteral("FilledShapeCheckBox"))->setVisible(false);
    auto *soundRow = new QHBoxLayout;
    soundRow->addWidget(NewOptionCheck(page, "ScanSoundCheckBox", QStringLiteral("&Scan-Sound")));
    soundRow->addWidget(NewOptionList(page, "SoundFileComboBox"), 1);
    soundRow->addWidget(NewOptionButton(page, "SoundTestButton", QString::fromUtf8("Anh&ören")));
    right->addLayout(soundRow);
    auto *frames = new QHBoxLayout;
    frames->addWidget(NewOptionRadios(page, "SBorderRadioGroup", QStringLiteral("Scan-Rahmens&tiel:")));
    frames->addWidget(NewOptionRadios(page, "SBForceRadioGroup", QString::fromUtf8("Scan-&Rahmenstärke:")));
    right->addLayout(frames);
    right->addStretch();
    columns->addLayout(right, 1);
    v->addLayout(columns);
    return page;
}

} // namespace ov::app
