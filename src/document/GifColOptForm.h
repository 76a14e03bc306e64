#pragma once

#include "app/dialogs/BaseModalForm.h"

#include <array>

class QRadioButton;

namespace ov::document {

// "Farb Optimierung für GIF": which colour reduction the GIF writer applies (GifColOpt
// 0 to 6). The Options dialog opens it with the current choice and takes the new one on OK.
class TGifColOptBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    explicit TGifColOptBMForm(int choice, QWidget *owner = nullptr);
    // The checked entry, 0 to 6.
    int choice() const;
    void setChoice(int choice);

private:
    std::array<QRadioButton *, 7> m_entries{};
};

} // namespace ov::document
