#pragma once

#include "app/options/OptionControls.h"

#include <QHash>
#include <QSet>

// The dialog's controls as a plain map; lists get their entries from the test.
class FakeOptionControls : public ov::app::IOptionControls
{
public:
    QHash<QString, bool> checks;
    QHash<QString, int> indexes;
    QHash<QString, int> numbers;
    QHash<QString, QString> texts;
    QHash<QString, QStringList> lists;
    QSet<QString> disabled;

    bool checked(const QString &n) const override { return checks.value(n); }
    void setChecked(const QString &n, bool on) override { checks[n] = on; }
    int index(const QString &n) const override { return indexes.value(n, -1); }
    void setIndex(const QString &n, int i) override { indexes[n] = i; }
    int number(const QString &n) const override { return numbers.value(n); }
    void setNumber(const QString &n, int v) override { numbers[n] = v; }
    // A combo box's text is its selected entry, unless a text was typed.
    QString text(const QString &n) const override
    {
        if (texts.contains(n))
            return texts.value(n);
        return lists.value(n).value(index(n));
    }
    void setText(const QString &n, const QString &t) override { texts[n] = t; }
    bool enabled(const QString &n) const override { return !disabled.contains(n); }
    void setEnabled(const QString &n, bool on) override
    {
        if (on)
            disabled.remove(n);
        else
            disabled.insert(n);
    }
    QStringList items(const QString &n) const override { return lists.value(n); }
    void setItems(const QString &n, const QStringList &i) override { lists[n] = i; }

    // The dialog's lists with their real number of entries.
    static FakeOptionControls withDialogLists(int printers = 2);
};
