/*
 * Builds the hotkeys page: an enable check box, a grid of six labelled key lists, a save-status
 * line and an external-editor option. The lists are named HK1ComboBox to HK6ComboBox and carry a
 * matching "tag" property from 1 to 6, so other code can tell them apart by either one.
 */
#include "app/optiondlg/OptionPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov::app {

// "Hotkeys": the six system-wide keys.
QWidget *BuildHotkeysPage(const OptionPageKit &)
{
    QVBoxLayout *v = nullptr;
    QWidget *page = NewOptionPage("HotkeysTabSheet", &v);
    v->addWidget(NewOptionCheck(page, "SysKeysCheckBox", QStringLiteral("System&weite Keys aktivieren")));
    auto *grid = new QGridLayout;
    const struct
    {
        const char *label;
        const char *caption;
    } rows[] = {{"SawLabel", "Scannen aktives &Fenster:"},   {"SDLabel", "Scannen Desk&top:"},
                {"SvaLabel", "Scannen &variabler Bereich:"}, {"OVPopupLabel", "Orvisto &Popup:"},
                {"TSSwitch1Label", "Time&Scan umschalten:"}, {"TSMPLabel", "Maus&zeiger einfügen:"}};
    // The bound 6 must match the entries in rows. For example, i = 2 gives "HK3ComboBox", tag 3,
    // the "variabler Bereich" label and grid row 2.
    for (int i = 0; i < 6; ++i) {
        const QByteArray list = QByteArray("HK") + QByteArray::number(i + 1) + "ComboBox";
        QComboBox *keys = NewOptionList(page, list.constData());
        keys->setProperty("tag", i + 1);
        grid->addWidget(NewOptionLabel(page, rows[i].label, QString::fromUtf8(rows[i].caption), keys), i, 0);
        grid->addWidget(keys, i, 1);
    }
    // Row 5, column 2 puts this button beside the sixth key list, the one for inserting the mouse
    // pointer.
    grid->addWidget(NewOptionButton(page, "HotkeyCursorButton", QStringLiteral("...")), 5, 2);
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);
    auto *state = new QHBoxLayout;
    state->addWidget(NewOptionLabel(page, "SaveStateTitleLabel", QStringLiteral("Speicher-Status:")));
    // Starts empty and wraps, so longer status text set later grows downwards instead of widening
    // the page.
    QLabel *text = NewOptionLabel(page, "SaveStateLabel", QString());
    text->setWordWrap(true);
    text->setCursor(Qt::PointingHandCursor);
    state->addWidget(text, 1);
    v->addLayout(state);
    auto *editor = new QHBoxLayout;
    editor->addWidget(NewOptionCheck(page, "HotkeyOutputExternCheckBox",
                                     QStringLiteral("Hotkey-Ausgabe an externen Grafikeditor senden")));
    editor->addWidget(NewOptionButton(page, "HKExtGrEdtButton", QStringLiteral("&Grafikeditor...")));
    v->addLayout(editor);
    v->addStretch();
    return page;
}

} // namespace ov::app
