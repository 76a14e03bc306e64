#include "app/optiondlg/WidgetOptionControls.h"

#include "app/optiondlg/OptionWidgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace ov::app {

WidgetOptionControls::WidgetOptionControls(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>())
        if (!w->objectName().isEmpty() && !m_widgets.contains(w->objectName()))
            m_widgets.insert(w->objectName(), w);
}

QWidget *WidgetOptionControls::widget(const QString &name) const
{
    return m_widgets.value(name);
}

bool WidgetOptionControls::checked(const QString &name) const
{
    auto *b = qobject_cast<QAbstractButton *>(widget(name));
    return b && b->isChecked();
}

void WidgetOptionControls::setChecked(const QString &name, bool on)
{
    if (auto *b = qobject_cast<QAbstractButton *>(widget(name)))
        b->setChecked(on);
}

int WidgetOptionControls::index(const QString &name) const
{
    QWidget *w = widget(name);
    if (auto *g = qobject_cast<TRadioGroup *>(w))
        return g->itemIndex();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentIndex();
    if (auto *l = qobject_cast<QListWidget *>(w))
        return l->currentRow();
    return -1;
}

void WidgetOptionControls::setIndex(const QString &name, int i)
{
    QWidget *w = widget(name);
    if (auto *g = qobject_cast<TRadioGroup *>(w))
        g->setItemIndex(i);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setCurrentIndex(i < c->count() ? i : -1);
    else if (auto *l = qobject_cast<QListWidget *>(w))
        l->setCurrentRow(i < l->count() ? i : -1);
}

int WidgetOptionControls::number(const QString &name) const
{
    auto *s = qobject_cast<QSpinBox *>(widget(name));
    if (!s)
        return 0;
    // The typed text counts even before the field is left.
    bool ok = false;
    const int typed = s->cleanText().toInt(&ok);
    return ok ? std::clamp(typed, s->minimum(), s->maximum()) : s->value();
}

void WidgetOptionControls::setNumber(const QString &name, int value)
{
    if (auto *s = qobject_cast<QSpinBox *>(widget(name)))
        s->setValue(value);
}

QString WidgetOptionControls::text(const QString &name) const
{
    QWidget *w = widget(name);
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    return {};
}

void WidgetOptionControls::setText(const QString &name, const QString &text)
{
    QWidget *w = widget(name);
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(text);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    }
}

bool WidgetOptionControls::enabled(const QString &name) const
{
    QWidget *w = widget(name);
    return w && w->isEnabled();
}

void WidgetOptionControls::setEnabled(const QString &name, bool on)
{
    if (QWidget *w = widget(name))
        w->setEnabled(on);
}

QStringList WidgetOptionControls::items(const QString &name) const
{
    QWidget *w = widget(name);
    QStringList out;
    if (auto *g = qobject_cast<TRadioGroup *>(w))
        return g->items();
    if (auto *c = qobject_cast<QComboBox *>(w))
        for (int i = 0; i < c->count(); ++i)
            out.append(c->itemText(i));
    if (auto *l = qobject_cast<QListWidget *>(w))
        for (int i = 0; i < l->count(); ++i)
            out.append(l->item(i)->text());
    return out;
}

void WidgetOptionControls::setItems(const QString &name, const QStringList &items)
{
    if (auto *c = qobject_cast<QComboBox *>(widget(name))) {
        c->clear();
        c->addItems(items);
    } else if (auto *l = qobject_cast<QListWidget *>(widget(name))) {
        l->clear();
        l->addItems(items);
    }
}

} // namespace ov::app
