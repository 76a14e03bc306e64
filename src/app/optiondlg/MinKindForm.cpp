/*
 * A modal option dialog for animated minimizing: a check box and a repetition count from 1 to 20.
 * Both are preset from the constructor's values and read back through Animated and Count once the
 * dialog closes. The count field is enabled only while the box is checked.
 */
#include "app/optiondlg/MinKindForm.h"

#include "app/dialogs/SharedHelpers.h"
#include "app/optiondlg/OptionWidgets.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ov::app {

TMinKindBMForm::TMinKindBMForm(bool animated, int count, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TMinKindBMForm"), QStringLiteral("MinKindMultiLanguage"),
                     QStringLiteral("Set_MinKindBMForm_Title"), owner)
{
    setWindowTitle(QStringLiteral("Minimierungsart"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetHelpTopic(QStringLiteral("progreg.htm"));
    auto *v = new QVBoxLayout(this);
    m_animated = NewOptionCheck(this, "AnimMinCheckBox", QStringLiteral("Orvisto animiert minimieren"));
    v->addWidget(m_animated);
    auto *row = new QHBoxLayout;
    m_count = NewOptionNumber(this, "AnimCountSpinBox", 1, 20);
    row->addWidget(NewOptionLabel(this, "AnimCountLabel", QStringLiteral("Anzahl der Animationswiederholungen:"), m_count));
    row->addWidget(m_count);
    v->addLayout(row);
    v->addWidget(OkCancelButtons(this));
    // The presets are set before follow() runs, so the first enabled state matches them.
    m_animated->setChecked(animated);
    m_count->setValue(count);
    const auto follow = [this] { m_count->setEnabled(m_animated->isChecked()); };
    connect(m_animated, &QCheckBox::toggled, this, follow);
    // Called once by hand because toggled fires only on a change, and the preset was set before
    // the connection existed.
    follow();
    // Registered after every child has been built, so addDescendants reaches all the widgets made
    // above before the translation is applied.
    Language().components().addDescendants(this);
    TranslateNow();
}

bool TMinKindBMForm::Animated() const
{
    return m_animated->isChecked();
}

int TMinKindBMForm::Count() const
{
    return m_count->value();
}

} // namespace ov::app
