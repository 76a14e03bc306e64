#pragma once

#include <QString>

class QWidget;

namespace ov::app {

enum class MsgIcon { None, Information, Warning, Error, Confirmation };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

// Every message box and standard dialog of the program goes through this service, so
// tests answer them without a modal window. The real one shows Qt dialogs and keeps
// ActiveDialogName up to date while a box is open.
class IDialogService
{
public:
    virtual ~IDialogService() = default;
    virtual MsgResult messageBox(QWidget *parent, const QString &caption, const QString &text, MsgIcon icon,
                                 MsgButtons buttons) = 0;
};

} // namespace ov::app
