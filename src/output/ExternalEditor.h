#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace ov::output {

// Writes the picture as a bitmap to a new file of its own in the private hand-over folder
// and starts the editor program on it, the file as its one argument. The editor must be an
// executable file. False with *error when the file cannot be written or the editor not
// started; *file receives the file written.
bool SendToExternalEditor(const QImage &picture, const QString &editorPath, QString *error = nullptr,
                          QString *file = nullptr);

// One of the two editor switches ("Ext. &Grafikeditor verwenden", "Ext. Grafikeditor für
// Hotkeys") after a click that set its check mark to checkedNow. Off: the option goes off.
// On with an editor program: the option goes on. On without one: the option keeps its value
// and openOptions runs (the Options dialog on the switch's page, which lets the user choose
// the editor). Returns the check mark the switch then shows, which is also the option's new
// value: never on while the editor program is missing.
bool EditorSwitchClick(bool checkedNow, bool &option, const QString &editorPath, const std::function<void()> &openOptions);

} // namespace ov::output
