/*
 * Keeps the single dialog name in a file-local string the setter overwrites.
 */
#include "app/dialogs/ActiveDialog.h"

namespace ov::app {

namespace {
QString g_activeDialogName;
}

QString ActiveDialogName()
{
    return g_activeDialogName;
}

void SetActiveDialogName(const QString &name)
{
    g_activeDialogName = name;
}

} // namespace ov::app
