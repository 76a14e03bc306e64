#pragma once

#include "explorer/DynamicEntries.h"
#include "explorer/ExplorerForms.h"
#include "explorer/FileActions.h"
#include "explorer/ThumbnailLoader.h"
#include "explorer/FolderListing.h"
#include "explorer/InternNodes.h"

#include <QDate>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QTreeWidgetItem;

namespace ov::app {
class CommandSet;
class IDialogService;
class TBaseDockForm;
struct TOrvistoOptions;
}
namespace ov::i18n {
class ITextSource;
}
namespace ov::platform {
class IMountTable;
class Registry;
}

namespace ov::explorer {

class TDirBDForm;
class TNavBDForm;

// The explorer pair: the directory explorer chooses, the file explorer lists, a click opens.
// Owns both windows, the user's entries in OV5.ini and the main window's explorer commands.
class ExplorerCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        ov::platform::Registry *registry = nullptr;
        ov::app::TOrvistoOptions *options = nullptr;
        std::shared_ptr<const ov::platform::IMountTable> mounts;
        QString iniPath;        // OV5.ini
        QString autosaveFolder; // the program folder's Autosave
        QString recordingFolder; // the program folder's AviPics (the recorder's default)
        QString home;           // the first root of the folder tree
        std::function<QDate()> today;
        // The main window's side: docking, the magnetic mode, opening a file.
        std::function<void(ov::app::TBaseDockForm *)> dock;
        std::function<void(ov::app::TBaseDockForm *top, ov::app::TBaseDockForm *bottom)> dockLeft;
        std::function<bool()> snapMagnetic;      // false when the windows are not both floating
        std::function<void()> magneticChanged;   // the dock rules follow the flag
        std::function<bool(const QString &path)> openFile;
        std::function<void()> endCropFrame;
        std::function<void(const QString &path)> showFileInfo;
        std::function<bool(const QString &path, QString *error)> openWithDesktop;
        // The file commands' outside services (FileActions).
        std::shared_ptr<ov::platform::IFileManager> fileManager;
        std::function<QString(const QString &program)> findProgram;
        std::function<bool(const QString &program, const QStringList &arguments)> startProgram;
        std::function<bool(const QString &path, QString *error)> moveToTrash;
        int thumbnailThreads = 0; // 0: as many as the machine has cores (at most 4)
        // The current document's file for the picture menu's copies of the file commands;
        // empty when the picture was not loaded from a file.
        std::function<QString()> documentFile;
    };

    ExplorerCommands(Services services, QWidget *window, QObject *parent = nullptr);
    ~ExplorerCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }
    TDirBDForm *dirForm() const { return m_dir; }
    TNavBDForm *navForm() const { return m_nav; }
    bool bothFloating() const;
    const InternNodes &internNodes() const { return m_nodes; }
    FileActions &fileActions() { return *m_actions; }
    ThumbnailLoader &thumbnails() { return *m_thumbs; }

    // The places of both windows at start: the stored layout when there is one, else docked
    // left (hidden without the explorer option).
    void placeAtStart(bool layoutStored);

    // The four root nodes' open state into GUI\TreeView, at program end; only when that key
    // exists (it is never made).
    void SaveTreeFlags();

    // The directory explorer's interface.
    QString NodePath(QTreeWidgetItem *node) const;
    QString SelectedNodeText() const;
    void NavigateToFolder(const QString &path);
    void BuildDriveList();
    // Runs the selection of an Intern node (by its index in the tree's order).
    void SelectInternNode(int index);
    int selectedInternNode() const;
    void ShowExternPage(bool externPage);
    void NewDynamicEntry();
    void DeleteDynamicEntry();
    void ExpandAll(bool expand);

    // The file explorer's interface.
    // The matches of a date search, listed as node "Datum..." lists them.
    void ShowDateSearchResults(const QStringList &paths);
    void Refresh();
    bool idle() const { return m_idle; }
    void ChooseItem(const QString &path);
    void setView(int tag);

    // The main window's commands.
    void SetFileExplorerShown(bool shown);
    void SetMagnetic(bool on);
    void DateSearchCommand();
    // A date search listens to dateSearchRequested.
    bool dateSearchAvailable() const;
    void ViewerCommand();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // Node "Datum..." chosen: the date search asks and then hands its matches to
    // ShowDateSearchResults.
    void dateSearchRequested();
    // Thumbnail cells have replaced type pictures (for measurements).
    void thumbnailsShown(int cells);

private:
    void buildCommands();
    void buildInternTree();
    void connectForms();
    void readTreeFlags();
    QString text(const char *key) const;
    void message(const QString &text);
    int internIndexOf(QTreeWidgetItem *item) const;
    QTreeWidgetItem *internItem(int index) const;
    void runIntern(int index);
    void listIntern(const InternRequest &request);
    void listFolderFiles(const QString &folder);
    void show(const ListingResult &result, bool intern, bool onlyGraphicsCaption);
    void clearList(const QString &caption);
    void fillExternNode(QTreeWidgetItem *node);
    void onExternSelected(QTreeWidgetItem *node);
    QIcon typeIcon(const QString &name, bool small);
    QImage typeCell(const QString &name);
    void dropped(const QStringList &files);
    void syncChecks();
    void toggleOnlyGraphics();
    void startThumbnails(const QList<ListedFile> &files);
    void takeArrivedCells();
    void startIconPictures(int size);
    std::vector<int> visibleRows() const;
    void shellCommand(int tag);
    void pictureShellCommand(int tag);
    void enableShellEntries();
    InternFolders folders() const;

    Services m_s;
    QWidget *m_window;
    std::unique_ptr<ov::app::CommandSet> m_commands;
    QPointer<TDirBDForm> m_dir;
    QPointer<TNavBDForm> m_nav;
    DynamicEntries m_entries;
    InternNodes m_nodes;
    FolderListing m_listing;
    bool m_idle = true;
    bool m_drivesBuilt = false;
    bool m_internShown = false;       // the Intern listing belongs to a node: refresh runs it again
    QString m_chosenFolder;           // "Auswahl...": the folder of the last choice
    QStringList m_dateMatches;        // "Datum...": the last matches
    bool m_dateListing = false;
    std::unique_ptr<FileActions> m_actions;
    ThumbnailLoader *m_thumbs = nullptr;
    struct ArrivedCell
    {
        quint64 batch;
        int row;
        QImage cell;
    };
    std::vector<ArrivedCell> m_arrivedCells;
    bool m_snapDue = false;
};

} // namespace ov::explorer
