#pragma once

#include "app/dialogs/BaseModalForm.h"

#include <QRect>

#include <functional>

class QSpinBox;

namespace ov::capture {

// "Koordinaten eingeben": a screen rectangle typed as four numbers. OK with a width or a
// height of 0 says so and keeps the dialog open.
class TCoordScanBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    // screen: the root window's size, the fields' upper limits. invalid: shows the message
    // for a 0 width or height.
    TCoordScanBMForm(QSize screen, std::function<void()> invalid, QWidget *owner = nullptr);

    QRect rect() const;
    QSpinBox *XEdit() const { return m_fields[0]; }
    QSpinBox *YEdit() const { return m_fields[1]; }
    QSpinBox *WidthEdit() const { return m_fields[2]; }
    QSpinBox *HeightEdit() const { return m_fields[3]; }

    void accept() override;

private:
    std::function<void()> m_invalid;
    QSpinBox *m_fields[4] = {};
};

} // namespace ov::capture
