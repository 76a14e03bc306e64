#pragma once

#include "app/options/OptionControls.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace ov::app {

// The named controls of a dialog as IOptionControls: check boxes, radio groups, combo and
// list boxes, up-down fields, labels and text fields, looked up by object name once.
class WidgetOptionControls : public IOptionControls
{
public:
    explicit WidgetOptionControls(QWidget *root);
    QWidget *widget(const QString &name) const;

    bool checked(const QString &name) const override;
    void setChecked(const QString &name, bool on) override;
    int index(const QString &name) const override;
    void setIndex(const QString &name, int index) override;
    int number(const QString &name) const override;
    void setNumber(const QString &name, int value) override;
    QString text(const QString &name) const override;
    void setText(const QString &name, const QString &text) override;
    bool enabled(const QString &name) const override;
    void setEnabled(const QString &name, bool on) override;
    QStringList items(const QString &name) const override;
    void setItems(const QString &name, const QStringList &items) override;

private:
    QHash<QString, QPointer<QWidget>> m_widgets;
};

} // namespace ov::app
