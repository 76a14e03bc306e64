/*
 * Builds the AVI options page. One untitled group box holds rows of grabber radio groups,
 * frame-rate and timer spin boxes, and three check boxes. Below them sit two folder fields, each a
 * history combo tied to kit.registry with a "..." button beside it. Every control is created
 * through the shared NewOption helpers, parented to the group and given an object name, which is
 * how other code finds it once the page exists.
 */
#include "app/optiondlg/OptionPages.h"

#include "document/HistoryCombo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ov::app {

// "AVI": the recorder's grabber, its timing and its folders.
QWidget *BuildAviPage(const OptionPageKit &kit)
{
    // Filled in by NewOptionPage on the next line; it becomes the page's own vertical layout,
    // which takes the group and a trailing stretch.
    QVBoxLayout *v = nullptr;
    QWidget *page = NewOptionPage("AviTabSheet", &v);
    auto *group = new QGroupBox(page);
    group->setObjectName(QStringLiteral("AviGroupBox"));
    auto *g = new QVBoxLayout(group);
    auto *top = new QHBoxLayout;
    top->addWidget(NewOptionRadios(group, "VdoPixValRadioGroup", QStringLiteral("&Abmessung des AVI-Grabbers (in Pixel)"), 2));
    top->addWidget(NewOptionRadios(group, "AviFrameInitRadioGroup", QStringLiteral("&Initialisierungsposition des AVI-Grabbers")));
    g->addLayout(top);
    auto *timing = new QHBoxLayout;
    // Both spin boxes are made before their labels because NewOptionLabel takes the control it
    // labels as its last argument.
    QSpinBox *fps = NewOptionNumber(group, "AviFramePerSecSpinBox", 1, 100);
    QSpinBox *timer = NewOptionNumber(group, "AviTimerIntrvSpinBox", 100, 10000, 100);
    timing->addWidget(NewOptionLabel(group, "AviFramePerSecLabel", QStringLiteral("&Rahmen/Sekunde:"), fps));
    timing->addWidget(fps);
    timing->addWidget(NewOptionLabel(group, "AviTimerLabel", QStringLiteral("Timer:"), timer));
    timing->addWidget(timer);
    timing->addWidget(NewOptionLabel(group, "AviTimerUnitLabel", QStringLiteral("in ms")));
    // The stretch takes the spare width, so the spin boxes and labels stay packed at the left
    // instead of spreading across the row.
    timing->addStretch();
    g->addLayout(timing);
    auto *checks = new QHBoxLayout;
    checks->addWidget(NewOptionCheck(group, "AviStretchCheckBox", QStringLiteral("Rahmen strecken")));
    checks->addWidget(NewOptionCheck(group, "MoveGrabberCheckBox", QStringLiteral("Grabber verschiebbar")));
    checks->addWidget(NewOptionCheck(group, "NoAviTimerSoundCheckBox", QStringLiteral("Keinerlei Sound")));
    g->addLayout(checks);
    // The work folder's history is tied to kit.registry under "TmpAviPath", and the copy folder
    // below uses "AVIAfterEditPath", so the two fields keep separate histories.
    auto *work = NewOptionHistory(group, kit.registry, "TmpAviPathComboBox", "TmpAviPath");
    g->addWidget(NewOptionLabel(group, "TmpAviPathLabel", QStringLiteral("&Avi-Verzeichnis Erstellungsverzeichnis:"), work));
    g->addLayout(WithButton(work, NewOptionButton(group, "TmpAviPathButton", QStringLiteral("..."))));
    g->addWidget(NewOptionCheck(group, "TmpAviDelCheckBox", QString::fromUtf8("Nach AVI-Build löschen")));
    auto *copy = NewOptionHistory(group, kit.registry, "AviCopyPathComboBox", "AVIAfterEditPath");
    g->addWidget(NewOptionLabel(group, "AviCopyPathLabel", QStringLiteral("&Nachbearbeitungsverzeichnis:"), copy));
    g->addLayout(WithButton(copy, NewOptionButton(group, "AviCopyPathButton", QStringLiteral("..."))));
    g->addWidget(NewOptionCheck(group, "AVICopyDirCheckBox", QStringLiteral("Nach erzeugen Kopie anlegen")));
    // The trailing stretch keeps the group at the top when the page is taller than its content.
    v->addWidget(group);
    v->addStretch();
    return page;
}

} // namespace ov::app
