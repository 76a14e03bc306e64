#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ov::platform {

// What the desktop's files should say about the program, derived by the caller from its
// registered verbs and its launcher key.
struct AssociationPlan
{
    struct Type
    {
        QString extension; // ".png"
        bool ours = false; // the view verb of this type runs our program
    };
    struct Launcher
    {
        QString name;        // Name=
        QString comment;     // Comment=
        QString programPath; // the launcher executable
        bool visible = true; // false: NoDisplay=true
    };

    QString programName;             // Name= of the entry that opens the files
    QString programPath;             // the main program, run with the file
    std::vector<Type> types;         // every type the program manages, ours or not
    std::optional<Launcher> launcher; // nullopt: no launcher entry
};

// Makes the user's desktop files follow a plan:
//  - $XDG_DATA_HOME/applications/orvisto32-view.desktop: a hidden entry that opens the
//    types that are ours; it goes when none is;
//  - $XDG_CONFIG_HOME/mimeapps.list: our entry under [Added Associations] for exactly those
//    types, every other line kept; a default only for our own picture type while it has none;
//  - $XDG_DATA_HOME/mime/packages/orvisto32-ovg.xml: our picture type, once it is ours;
//  - $XDG_DATA_HOME/applications/orvisto32-launcher.desktop: the launcher's menu entry.
// The desktop's caches are refreshed by their tools when those are installed.
class IDesktopAssociations
{
public:
    virtual ~IDesktopAssociations() = default;
    // False with one message in *error when a file could not be written; the others are
    // still brought up to date.
    virtual bool apply(const AssociationPlan &plan, QString *error) = 0;
};

class DesktopAssociations : public IDesktopAssociations
{
public:
    bool apply(const AssociationPlan &plan, QString *error) override;

    static QString viewEntryName();     // "orvisto32-view.desktop"
    static QString launcherEntryName(); // "orvisto32-launcher.desktop"
    static QString ownMimeType();       // "image/x-orvisto-ovg"

    // The MIME type of files with this extension (".png" -> "image/png").
    static QString mimeTypeOfExtension(const QString &extension);

    // $XDG_DATA_HOME/applications, $XDG_CONFIG_HOME/mimeapps.list, $XDG_DATA_HOME/mime.
    static QString applicationsFolder();
    static QString mimeAppsFile();
    static QString mimeFolder();
};

} // namespace ov::platform
