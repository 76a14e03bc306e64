/*
 * Builds the slideshow dialog in code: a seconds spin box, a repeat box, forward and backward
 * radio buttons, an active box, and Cancel and Start buttons, all filled from the given
 * SlideSettings and active flag. settings() and active() read the controls back into the same
 * shapes. Cancel rejects the dialog and Start accepts it. Start can be pressed only while the
 * active box is ticked.
 */
#include "explorer/SlideConfigForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace ov::explorer {

TSlideConfigBMForm::TSlideConfigBMForm(const SlideSettings &settings, bool active, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TSlideConfigBMForm"), QStringLiteral("SlideConfigMultiLanguage"),
                     QStringLiteral("Set_SlideConfigForm_Title"), owner)
{
    setObjectName(QStringLiteral("TSlideConfigBMForm"));
    setWindowTitle(QStringLiteral("Slideshow konfigurieren"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetHelpTopic(QStringLiteral("extratools.htm"));

    auto *outer = new QVBoxLayout(this);
    auto *secondsRow = new QHBoxLayout;
    auto *secondsLabel = new QLabel(QStringLiteral("Blättern alle &n Sekunden:"), this);
    secondsLabel->setObjectName(QStringLiteral("SecondsLabel"));
    SecondsSpinEdit = new QSpinBox(this);
    SecondsSpinEdit->setObjectName(QStringLiteral("SecondsSpinEdit"));
    SecondsSpinEdit->setRange(1, 100);
    // Milliseconds are cut down to whole seconds and then held to the spin box range. For example,
    // 2500 ms shows 2, 500 ms shows 1 and 250000 ms shows 100.
    SecondsSpinEdit->setValue(std::clamp(settings.intervalMs / 1000, 1, 100));
    // The label's &n mnemonic moves the focus to the spin box.
    secondsLabel->setBuddy(SecondsSpinEdit);
    secondsRow->addWidget(secondsLabel);
    secondsRow->addWidget(SecondsSpinEdit);
    secondsRow->addStretch();
    outer->addLayout(secondsRow);

    RepeatCheckBox = new QCheckBox(QStringLiteral("Auto-&Repeat"), this);
    RepeatCheckBox->setObjectName(QStringLiteral("RepeatCheckBox"));
    RepeatCheckBox->setToolTip(QStringLiteral("Blätter durch von 0 bis n und von n bis 0"));
    RepeatCheckBox->setChecked(settings.repeat);
    outer->addWidget(RepeatCheckBox);

    auto *direction = new QGroupBox(QStringLiteral("Laufrichtung"), this);
    direction->setObjectName(QStringLiteral("DirectionRadioGroup"));
    auto *directionLayout = new QVBoxLayout(direction);
    ForwardRadioButton = new QRadioButton(QStringLiteral("&Vorwärts"), direction);
    ForwardRadioButton->setObjectName(QStringLiteral("ForwardRadioButton"));
    BackwardRadioButton = new QRadioButton(QStringLiteral("&Rückwärts"), direction);
    BackwardRadioButton->setObjectName(QStringLiteral("BackwardRadioButton"));
    directionLayout->addWidget(ForwardRadioButton);
    directionLayout->addWidget(BackwardRadioButton);
    (settings.direction == 0 ? BackwardRadioButton : ForwardRadioButton)->setChecked(true);
    outer->addWidget(direction);

    ActiveCheckBox = new QCheckBox(QStringLiteral("Slideshow &aktiv"), this);
    ActiveCheckBox->setObjectName(QStringLiteral("ActiveCheckBox"));
    ActiveCheckBox->setChecked(active);
    outer->addWidget(ActiveCheckBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    CancelSlideBitBtn = new QPushButton(QStringLiteral("&Abbrechen"), this);
    CancelSlideBitBtn->setObjectName(QStringLiteral("CancelSlideBitBtn"));
    StartBitBtn = new QPushButton(QStringLiteral("&Start"), this);
    StartBitBtn->setObjectName(QStringLiteral("StartBitBtn"));
    // As the default button, Start is the one Enter presses.
    StartBitBtn->setDefault(true);
    buttons->addWidget(CancelSlideBitBtn);
    buttons->addWidget(StartBitBtn);
    outer->addLayout(buttons);

    // toggled fires only on a change, so the starting state must be set here before the connection
    // takes over.
    StartBitBtn->setEnabled(ActiveCheckBox->isChecked());
    // From then on, each tick or untick of the active box sets Start's enabled state to match.
    connect(ActiveCheckBox, &QCheckBox::toggled, StartBitBtn, &QPushButton::setEnabled);
    connect(CancelSlideBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(StartBitBtn, &QPushButton::clicked, this, &QDialog::accept);

    // This runs after every child widget has been created, so all of them are among the
    // descendants it is handed.
    Language().components().addDescendants(this);
    TranslateNow();
}

SlideSettings TSlideConfigBMForm::settings() const
{
    SlideSettings s;
    // Seconds go back to milliseconds. A loaded 2500 ms therefore comes back as 2000.
    s.intervalMs = SecondsSpinEdit->value() * 1000;
    s.repeat = RepeatCheckBox->isChecked();
    // This mirrors the constructor's mapping: backward is 0 and forward is 1.
    s.direction = BackwardRadioButton->isChecked() ? 0 : 1;
    return s;
}

bool TSlideConfigBMForm::active() const
{
    return ActiveCheckBox->isChecked();
}

} // namespace ov::explorer
