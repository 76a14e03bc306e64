/*
 * Builds the TimeScan page: one titled group with an enable check box, a scan-destination radio
 * group, and a grid of two spin boxes for the interval in seconds and the number of scans.
 */
#include "app/optiondlg/OptionPages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ov::app {

// "TimeScan": a series of captures at fixed intervals into automatic files.
QWidget *BuildTimeScanPage(const OptionPageKit &)
{
    QVBoxLayout *v = nullptr;
    QWidget *page = NewOptionPage("TimeScanTabSheet", &v);
    auto *group = new QGroupBox(QStringLiteral("TimeScan"), page);
    group->setObjectName(QStringLiteral("TimeScanGroupBox"));
    auto *g = new QVBoxLayout(group);
    g->addWidget(NewOptionCheck(group, "TimeScanCheckBox", QStringLiteral("Zeitgesteuertes Scannen &aktivieren")));
    g->addWidget(NewOptionRadios(group, "ScanDestRadioGroup", QStringLiteral("Scan&ziel")));
    auto *grid = new QGridLayout;
    QSpinBox *seconds = NewOptionNumber(group, "ScanPerSecSpinBox", 1, 120);
    QSpinBox *count = NewOptionNumber(group, "TimeScanCountSpinBox", 1, 9999);
    // With wrapping on, stepping past the spin box's upper bound jumps to its lower bound, and the
    // other way round.
    count->setWrapping(true);
    grid->addWidget(NewOptionLabel(group, "ScanPerSecLabel", QStringLiteral("Alle &n Sekunden"), seconds), 0, 0);
    grid->addWidget(seconds, 0, 1);
    grid->addWidget(NewOptionLabel(group, "TimeScanCountLabel", QString::fromUtf8("Für n &Scans"), count), 1, 0);
    grid->addWidget(count, 1, 1);
    // Column 2 takes all the spare width, keeping the labels and spin boxes compact at the left.
    grid->setColumnStretch(2, 1);
    g->addLayout(grid);
    v->addWidget(group);
    v->addStretch();
    return page;
}

} // namespace ov::app
