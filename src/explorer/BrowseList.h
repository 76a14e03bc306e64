#pragma once

#include <QString>
#include <QStringList>

namespace ov::explorer {

// What the browser shows: 0 the automatically created files, 1 the fast-saved files, 2 the
// pictures of a chosen folder, 3 one given picture (the conversion windows' preview).
enum class BrowseMode { AutoFiles = 0, FastSaved = 1, ChosenFolder = 2, SinglePicture = 3 };

// Where the modes look; filled from the options by the caller.
struct BrowseFolders
{
    QString outDir;        // OutDir
    QString autoPrefix;    // the automatic file name's prefix (FileName)
    QString autoExtension; // the automatic file type's extension with its dot (".jpg")
    QString autosaveFolder;
    QString chosenFolder;  // mode 2
};

// The folder and the picture names of one browse mode, in case-insensitive name order.
class BrowseList
{
public:
    static BrowseList forMode(BrowseMode mode, const BrowseFolders &folders);
    // Lists a folder by the mode's rule (modes 0 to 2).
    static BrowseList scan(const QString &folder, BrowseMode mode, const BrowseFolders &folders);

    // The folder with a trailing slash.
    const QString &folder() const { return m_folder; }
    const QStringList &names() const { return m_names; }
    int count() const { return int(m_names.size()); }
    QString path(int index) const { return m_folder + m_names.value(index); }
    // Whether the folder itself could be read (an unreadable folder lists nothing).
    bool readable() const { return m_readable; }

    // Leaves a name out (a picture that could not be read this run).
    void remove(int index);

    // Whether a name belongs to the mode's list.
    static bool matches(const QString &name, BrowseMode mode, const BrowseFolders &folders);

private:
    QString m_folder;
    QStringList m_names;
    bool m_readable = false;
};

} // namespace ov::explorer
