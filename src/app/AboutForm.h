#pragma once

#include "app/dialogs/BaseModalForm.h"

namespace ov::app {

// "Info über Orvisto 5.0": the product picture, the build's version and the maker's line.
// Dragging the picture moves the dialog.
class TAboutDlgBMForm : public TBaseModalForm
{
    Q_OBJECT
public:
    TAboutDlgBMForm(const QString &version, QWidget *owner = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_picture = nullptr;
    QPoint m_pressOffset;
};

} // namespace ov::app
