#pragma once

#include <QString>

namespace ov::app {

// The program-wide name of the modal dialog or message box that is open: its class name
// ("TOptionDlgBMForm") or its caption; empty when none is open. Not a stack: a dialog
// opened from a dialog overwrites it and closing either one empties it.
QString ActiveDialogName();
void SetActiveDialogName(const QString &name);

} // namespace ov::app
