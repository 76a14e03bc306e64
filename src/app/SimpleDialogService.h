#pragma once

#include "DialogService.h"

namespace ov::app {

// Message boxes as Qt shows them; keeps ActiveDialogName while a box is open.
class SimpleDialogService : public IDialogService
{
public:
    MsgResult messageBox(QWidget *parent, const QString &caption, const QString &text, MsgIcon icon,
                         MsgButtons buttons) override;
};

} // namespace ov::app
