#include "app/optiondlg/OptionWidgets.h"

#include "app/options/Options.h"
#include "app/options/OptionRules.h"
#include "document/AnnotationDialogs.h"
#include "document/HistoryCombo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace ov::app {

TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    const int rows = (int(items.size()) + columns - 1) / std::max(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        m_group->addButton(button, i);
        grid->addWidget(button, i % rows, i / rows);
    }
    // Changes by code count like clicks: the dialog's rules follow every value.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            emit itemIndexChanged(id);
    });
}

int TRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    if (QAbstractButton *button = m_group->button(index)) {
        button->setChecked(true);
        return;
    }
    // No entry: uncheck all, which an exclusive group refuses.
    m_group->setExclusive(false);
    for (QAbstractButton *b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}

QStringList TRadioGroup::items() const
{
    QStringList out;
    for (QAbstractButton *b : m_group->buttons())
        out.append(b->text());
    return out;
}

void TRadioGroup::setItemEnabled(int index, bool on)
{
    if (QAbstractButton *b = m_group->button(index))
        b->setEnabled(on);
}

QCheckBox *NewOptionCheck(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

TRadioGroup *NewOptionRadios(QWidget *parent, const char *name, const QString &caption, int columns)
{
    auto *group = new TRadioGroup(caption, optionDesignItems(QLatin1String(name)), columns, parent);
    group->setObjectName(QLatin1String(name));
    return group;
}

QComboBox *NewOptionList(QWidget *parent, const char *name)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems(optionDesignItems(QLatin1String(name)));
    return list;
}

ov::document::TColComboBox *NewOptionColours(QWidget *parent, const char *name)
{
    auto *list = new ov::document::TColComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->addColourNames();
    return list;
}

QSpinBox *NewOptionNumber(QWidget *parent, const char *name, int min, int max, int step)
{
    auto *number = new QSpinBox(parent);
    number->setObjectName(QLatin1String(name));
    number->setRange(min, max);
    number->setSingleStep(step);
    // An emptied field comes back as the nearest valid number when it is left.
    number->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    number->setKeyboardTracking(false);
    return number;
}

ov::document::THistoryCombo *NewOptionHistory(QWidget *parent, ov::platform::Registry &registry, const char *name,
                                              const char *section)
{
    auto *combo = new ov::document::THistoryCombo(registry, parent);
    combo->setObjectName(QLatin1String(name));
    combo->setRegistryPath(QLatin1String(kOrvistoKey));
    combo->setIniSection(QLatin1String(section));
    combo->setMinimumContentsLength(24);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

QPushButton *NewOptionButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QLabel *NewOptionLabel(QWidget *parent, const char *name, const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

} // namespace ov::app
