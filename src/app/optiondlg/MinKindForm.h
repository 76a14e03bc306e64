#pragma once

#include "app/dialogs/BaseModalForm.h"

class QCheckBox;
class QSpinBox;

namespace ov::app {

// "Minimierungsart": whether the program minimises with an animation, and how often it runs.
class TMinKindBMForm : public TBaseModalForm
{
    Q_OBJECT
public:
    TMinKindBMForm(bool animated, int count, QWidget *owner = nullptr);
    bool Animated() const;
    int Count() const;
    QCheckBox *AnimatedBox() const { return m_animated; }

private:
    QCheckBox *m_animated;
    QSpinBox *m_count;
};

} // namespace ov::app
