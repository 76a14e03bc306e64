#pragma once

#include "app/dialogs/BaseModalForm.h"

class QCheckBox;
class QPushButton;

namespace ov::video {

// Asks whether to play the video just written; the check box stops the question for good.
class TAskAviViewBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    explicit TAskAviViewBMForm(QWidget *owner = nullptr);

    QCheckBox *NotViewDlgCheckBox;
    QPushButton *PlayButton;
    QPushButton *CancelButton;
};

} // namespace ov::video
