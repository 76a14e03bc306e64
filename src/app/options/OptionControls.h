#pragma once

#include <QString>
#include <QStringList>

namespace ov::app {

// The Options dialog's controls as the rules and the bindings see them: named values. A
// check box has `checked`, a list, combo box or radio group an item `index` (−1: none), an
// up-down field a `number`, a text field or label a `text`. The dialog answers with its
// widgets; tests answer with a plain map. Setting a value through the dialog's
// implementation runs the enabling rules as a user's change would.
class IOptionControls
{
public:
    virtual ~IOptionControls() = default;

    virtual bool checked(const QString &name) const = 0;
    virtual void setChecked(const QString &name, bool on) = 0;
    virtual int index(const QString &name) const = 0;
    virtual void setIndex(const QString &name, int index) = 0;
    virtual int number(const QString &name) const = 0;
    virtual void setNumber(const QString &name, int value) = 0;
    virtual QString text(const QString &name) const = 0;
    virtual void setText(const QString &name, const QString &text) = 0;
    virtual bool enabled(const QString &name) const = 0;
    virtual void setEnabled(const QString &name, bool on) = 0;
    // The entries of a list or combo box.
    virtual QStringList items(const QString &name) const = 0;
    virtual void setItems(const QString &name, const QStringList &items) = 0;
};

} // namespace ov::app
