#pragma once

#include "app/dialogs/BaseDockForm.h"
#include "app/dialogs/BaseModalForm.h"

#include <QStandardItemModel>

class QAbstractItemView;
class QAction;
class QListView;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace ov::app {
class TBarPopupMenu;
}

namespace ov::explorer {

// The directory explorer: the "Intern" tree of the program's places and the user's entries,
// the "Extern" tree of the computer's folders. Thin: ExplorerCommands decides what a click does.
class TDirBDForm : public ov::app::TBaseDockForm
{
    Q_OBJECT
public:
    explicit TDirBDForm(QWidget *mainWindow);

    QTabWidget *DirPageControl = nullptr;
    QWidget *InternTabSheet = nullptr;
    QWidget *ExternTabSheet = nullptr;
    QTreeWidget *InternTreeView = nullptr;
    QTreeWidget *ExternTreeView = nullptr;
    ov::app::TBarPopupMenu *FEBarPopupMenu = nullptr;
    QAction *FEMag2MenuItem = nullptr, *ExpDimMenuItem = nullptr, *OnlyGraphTyp2MenuItem = nullptr,
            *NewDirMenuItem = nullptr, *DirDelMenuItem = nullptr, *NodesExpMenuItem = nullptr,
            *NodesColapseMenuItem = nullptr;

    bool externPage() const;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The file explorer: the files of the chosen node, as a report (one column with the count in
// its header) or as icons or thumbnails. Both views show the same model.
class TNavBDForm : public ov::app::TBaseDockForm
{
    Q_OBJECT
public:
    enum class View { Report, Icon, Thumbnails };
    static constexpr int kPathRole = Qt::UserRole + 1;
    static constexpr int kThumbnailRole = Qt::UserRole + 2; // true once the row shows its thumbnail

    explicit TNavBDForm(QWidget *mainWindow);

    QStandardItemModel *model() const { return m_model; }
    void setView(View view);
    View view() const { return m_view; }
    // The first column's caption (the report view's header).
    void setCaption(const QString &caption);
    QString caption() const;
    QAbstractItemView *currentView() const;
    // The real path of the selected item; empty when none.
    QString selectedPath() const;
    QStringList listedPaths() const;
    int itemCount() const { return m_model->rowCount(); }

    QStackedWidget *Views = nullptr;
    QTreeView *FileListView = nullptr;
    QListView *FileIconView = nullptr;
    ov::app::TBarPopupMenu *NavViewBarPopupMenu = nullptr;
    QAction *Aktualisieren1 = nullptr, *Report1 = nullptr, *Icon1 = nullptr, *NavThumbMenuItem = nullptr,
            *FEMag3MenuItem = nullptr, *ExpDim2MenuItem = nullptr, *OnlyGraphTypMenuItem = nullptr;
    QMenu *ShellMenuItem = nullptr;
    QAction *ShellOpenMenuItem = nullptr, *ShellExploreMenuItem = nullptr, *ShellPropMenuItem = nullptr,
            *ShellPrintMenuItem = nullptr, *WriteProtMenuItem = nullptr, *DelFileMenuItem = nullptr,
            *DelFilesMenuItem = nullptr;

signals:
    void itemChosen(const QString &path); // a click, Enter or Space
    void itemDoubleClicked(const QString &path);
    void filesDropped(const QStringList &paths);
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStandardItemModel *m_model;
    View m_view = View::Report;
};

// "Zu löschendes Verzeichnis wählen": the dynamic entries under one root; OK or a double
// click asks and deletes.
class TDynEntryBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    TDynEntryBMForm(const QStringList &entries, QWidget *owner);

    QTreeWidget *DynDelTreeView = nullptr;
    // The chosen entry: empty for none, the root's text for the root.
    QString chosen() const;
    bool rootChosen() const;
    void removeChosen();

signals:
    void deleteRequested(); // the owner asks and removes, or refuses and the dialog stays
};

} // namespace ov::explorer
