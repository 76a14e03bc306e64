#pragma once

#include "app/dialogs/BaseModalForm.h"
#include "explorer/Slideshow.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ov::explorer {

// "Slideshow konfigurieren": seconds per picture, repeat, direction and whether the show
// runs. "&Start" is enabled exactly while "Slideshow &aktiv" is ticked.
class TSlideConfigBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    TSlideConfigBMForm(const SlideSettings &settings, bool active, QWidget *owner = nullptr);

    SlideSettings settings() const;
    bool active() const;

    QSpinBox *SecondsSpinEdit;
    QCheckBox *RepeatCheckBox;
    QRadioButton *ForwardRadioButton;
    QRadioButton *BackwardRadioButton;
    QCheckBox *ActiveCheckBox;
    QPushButton *CancelSlideBitBtn;
    QPushButton *StartBitBtn;
};

} // namespace ov::explorer
