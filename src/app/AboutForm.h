#pragma once

#include "app/dialogs/BaseModalForm.h"

namespace ov::app {

// "Info über Orvisto 5.0": the product picture, the build's version, the maker's line and
// the link to the product's page. Dragging the picture moves the dialog.
class TAboutDlgBMForm : public TBaseModalForm
{
    Q_OBJECT
public:
    TAboutDlgBMForm(const QString &version, QWidget *owner = nullptr);

    // The product's web page, opened by the link label.
    static constexpr const char *kProductPage = "https://www.velantic.example/orvisto";

    // Ctrl+Alt and a right click released over the picture.
    void showCredits();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_picture = nullptr;
    QWidget *m_link = nullptr;
    QPoint m_pressOffset;
};

} // namespace ov::app
