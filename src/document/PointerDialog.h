#pragma once

#include "app/dialogs/BaseModalForm.h"

#include <optional>

class QListWidget;

namespace ov::document {

// "Mauszeiger testen": the twenty pointer shapes in a list; the chosen one shows while the
// mouse is over the dialog.
class TMouseTestBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    explicit TMouseTestBMForm(QWidget *owner = nullptr);

    QListWidget *CursorsListBox() const { return m_list; }
    // The chosen pointer number (1 to 20); nullopt without a choice.
    std::optional<int> chosenPointer() const;

private:
    void showShape(int row);

    QListWidget *m_list = nullptr;
};

// Shows the dialog; the pointer number chosen with "&OK".
std::optional<int> AskPointerShape(QWidget *owner);

} // namespace ov::document
