#pragma once

#include <QGroupBox>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QButtonGroup;

namespace ov::platform {
class Registry;
}
namespace ov::document {
class THistoryCombo;
class TColComboBox;
}

namespace ov::app {

// A titled group of radio buttons in columns whose item index is the option's value. −1
// checks none (a stored value without an entry).
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    TRadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent);
    int itemIndex() const;
    void setItemIndex(int index);
    QStringList items() const;
    void setItemEnabled(int index, bool on);

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup *m_group;
};

// Controls of the Options dialog, each named for the language script and the bindings; list
// entries come from the bindings' design items.
QCheckBox *NewOptionCheck(QWidget *parent, const char *name, const QString &caption);
TRadioGroup *NewOptionRadios(QWidget *parent, const char *name, const QString &caption, int columns = 1);
QComboBox *NewOptionList(QWidget *parent, const char *name);
ov::document::TColComboBox *NewOptionColours(QWidget *parent, const char *name);
// An up-down number field: digits only, clamped to its range.
QSpinBox *NewOptionNumber(QWidget *parent, const char *name, int min, int max, int step = 1);
ov::document::THistoryCombo *NewOptionHistory(QWidget *parent, ov::platform::Registry &registry, const char *name,
                                              const char *section);
QPushButton *NewOptionButton(QWidget *parent, const char *name, const QString &caption);
QLabel *NewOptionLabel(QWidget *parent, const char *name, const QString &caption, QWidget *buddy = nullptr);

} // namespace ov::app
