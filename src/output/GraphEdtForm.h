#pragma once

#include "app/dialogs/BaseModalForm.h"

#include <functional>

class QPushButton;
class QComboBox;

namespace ov::platform {
class Registry;
}
namespace ov::app {
class IDialogService;
}

namespace ov::output {

// "Externer Grafikeditor": the editor program's path with a history of earlier choices and a
// button that browses for it. The caller puts its path in, shows the dialog and on OK takes
// the path out.
class TGraphEdtBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    // Without a registry the box keeps no history (tests, the language walk).
    TGraphEdtBMForm(ov::platform::Registry *registry, ov::app::IDialogService *dialogs, QWidget *owner = nullptr);

    void setPath(const QString &path);
    QString path() const;
    // The browse button's work, also for tests: the chosen file becomes the path.
    void ExtProgBitBtnClick();

    QComboBox *ExtProgHistoryCombo = nullptr;
    QPushButton *ExtProgBitBtn = nullptr;
    QPushButton *ExtGrEdtOkButton = nullptr;
    QPushButton *ExtGrCancButton = nullptr;

private:
    ov::app::IDialogService *m_dialogs;
};

// What the Options dialog keeps of the editor: its path and its two switches
// ("Externen Grafikeditor verwenden", "Hotkey-Ausgabe an externen Grafikeditor senden").
struct EditorChoice
{
    QString path;
    bool useEditor = false;
    bool hotkeyEditor = false;
};

// The editor choice: shows the dialog on choice.path; OK takes the box's path. Afterwards,
// without an executable editor at the path, both switches go off and the path is emptied.
// False only after OK with a path that names no editor program. showDialog replaces the
// modal run in tests (it gets the dialog and answers for the user).
bool ChooseExternalEditor(QWidget *owner, ov::platform::Registry *registry, ov::app::IDialogService *dialogs,
                          EditorChoice &choice,
                          const std::function<int(TGraphEdtBMForm &)> &showDialog = {});

} // namespace ov::output
