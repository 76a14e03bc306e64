#pragma once

#include <QString>

#include <functional>

namespace ov::app {

// The mail attachments' folder "Attach" in the program folder, recorded as the value "Attach"
// of the section "Entrys" in the program folder's OV5.ini (the explorer lists it from there).
class AttachFolder
{
public:
    struct Services
    {
        QString programFolder;
        std::function<bool(const QString &)> moveToTrash; // the folder, without asking
    };
    explicit AttachFolder(Services services);

    QString folder() const;
    QString iniPath() const;

    // Records the folder in OV5.ini (when it has no entry yet) and creates it. False when
    // either fails; nothing else changes then.
    bool create();
    // Removes the entry and moves the folder to the trash. False when OV5.ini cannot be
    // read or written; the folder stays then.
    bool remove();
    // Deletes the files directly inside the recorded folder; subfolders stay. Only the program
    // folder's own "Attach" folder is emptied, whatever a hand-edited OV5.ini names. Returns
    // the number of files deleted.
    int empty();

private:
    Services m_s;
};

} // namespace ov::app
