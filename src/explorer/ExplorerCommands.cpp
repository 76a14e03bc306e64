/*
 * Connects the two explorer dock forms, a folder tree and a file list, to the program's options,
 * the named-folder entries of the ini file, folder listings and a background thumbnail loader. The
 * intern tree is made from the fixed InternNodes plus the user's entries. Choosing a node becomes
 * an InternRequest whose action lists folders, asks for a folder, or opens a dialog. Every listing
 * ends in show(), which refills the list model, starts the loader and sets the caption. Cells
 * coming back from the workers are gathered and applied on a later turn of the event loop, and the
 * extern page reads subfolders only when a node is opened, through placeholder children. m_idle,
 * m_chosenFolder and m_dateListing decide what page switches and Refresh() repeat.
 */
#include "explorer/ExplorerCommands.h"

#include "explorer/ExplorerForms.h"
#include "explorer/ExternPaths.h"
#include "explorer/GraphicExtensions.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/BarPopupMenu.h"
#include "app/dialogs/DialogService.h"
#include "app/options/Options.h"
#include "i18n/TextSource.h"
#include "platform/DesktopIcons.h"
#include "platform/MountTable.h"
#include "platform/Registry.h"

#include <QAction>
#include <QMetaMethod>
#include <QApplication>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>
#include <QScrollBar>

#include <climits>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

namespace ov::explorer {

namespace {

using ov::app::MsgButtons;
using ov::app::MsgIcon;
using ov::app::MsgResult;

// Only the fixed intern items carry this role. Items for the user's entries have none, and their
// index is worked out from their position under the own root.
constexpr int kIndexRole = Qt::UserRole + 1;   // Intern: the fixed node's index
// Set only on top-level extern nodes: NodePath takes the root's full path from this role and the
// folder names below it from the item text.
constexpr int kRootRole = Qt::UserRole + 2;    // Extern: a root's path
// Marks the dummy child that placeholder nodes carry; onExternSelected ignores clicks on it.
constexpr int kPlaceholderRole = Qt::UserRole + 3;

// Current-user registry key that holds the expanded state of the intern tree, one DWORD per entry
// of kFlagNodes.
const char kTreeViewKey[] = "Software\\Velantic\\Orvisto\\5.0\\GUI\\TreeView";
// Intern node indices whose expanded state is stored; the value named Node_n belongs to the n-th
// index in this list.
const int kFlagNodes[] = {0, 4, 7, 11};

// The picture of a root by the kind of place: removable, network, optical, fixed.
QIcon rootIcon(ov::platform::DriveKind kind)
{
    QStyle *style = QApplication::style();
    switch (kind) {
    case ov::platform::DriveKind::Removable: return style->standardIcon(QStyle::SP_DriveFDIcon);
    case ov::platform::DriveKind::Remote: return style->standardIcon(QStyle::SP_DriveNetIcon);
    case ov::platform::DriveKind::Optical: return style->standardIcon(QStyle::SP_DriveCDIcon);
    // RAM disks and fixed drives share the hard-disk picture used after the switch.
    case ov::platform::DriveKind::RamDisk:
    case ov::platform::DriveKind::Fixed: break;
    }
    return style->standardIcon(QStyle::SP_DriveHDIcon);
}

// The dummy child gives a node an expand arrow before its subfolders are read. fillExternNode
// throws it away when the node is opened, so a folder with no subfolders shows an arrow until its
// first opening.
void addPlaceholder(QTreeWidgetItem *node)
{
    auto *y = new QTreeWidgetItem(node, {QStringLiteral("y")});
    y->setData(0, kPlaceholderRole, true);
}

} // namespace

// The steps run in a fixed order: the forms exist before anything looks into them, buildInternTree
// creates the items that readTreeFlags and connectForms reach through internItem, and
// buildCommands comes last because its visibility handler reads both forms.
ExplorerCommands::ExplorerCommands(Services services, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_s(std::move(services))
    , m_window(window)
    , m_commands(std::make_unique<ov::app::CommandSet>(window))
    , m_entries(m_s.iniPath)
    , m_listing(m_s.today)
{
    m_dir = new TDirBDForm(window);
    m_nav = new TNavBDForm(window);
    FileActions::Services fa;
    fa.dialogs = m_s.dialogs;
    fa.texts = m_s.texts;
    fa.parent = window;
    fa.fileManager = m_s.fileManager.get();
    fa.openWithDesktop = m_s.openWithDesktop;
    fa.findProgram = m_s.findProgram;
    fa.startProgram = m_s.startProgram;
    fa.moveToTrash = m_s.moveToTrash;
    m_actions = std::make_unique<FileActions>(fa);
    m_thumbs = new ThumbnailLoader(m_s.thumbnailThreads, this);
    // Only the first cell of a burst schedules takeArrivedCells. Later cells are just appended
    // until that queued call runs, so, for example, 30 cells arriving in one loop turn cost one
    // model update.
    connect(m_thumbs, &ThumbnailLoader::thumbnailReady, this, [this](quint64 batch, int row, const QImage &cell) {
        // A cell of an older listing finds other rows now: dropped.
        if (batch != m_thumbs->batch() || row >= m_nav->model()->rowCount())
            return;
        // Cells that arrive together are set together, with one change signal for the views.
        if (m_arrivedCells.empty())
            QMetaObject::invokeMethod(this, &ExplorerCommands::takeArrivedCells, Qt::QueuedConnection);
        m_arrivedCells.push_back({batch, row, cell});
    });
    if (m_s.dock) {
        m_s.dock(m_dir);
        m_s.dock(m_nav);
    }
    buildInternTree();
    readTreeFlags();
    connectForms();
    buildCommands();
    // The empty list's caption follows the language (the script is loaded after this).
    m_nav->Language().AfterApply = [this] {
        if (m_nav->itemCount() == 0) {
            const QString caption = text(m_dir->externPage() ? "caption_for_navbdform_0files" : "caption_vsreport_std");
            if (!caption.isEmpty())
                m_nav->setCaption(caption);
        }
    };
}

ExplorerCommands::~ExplorerCommands() = default;

// Without a text source every key reads as empty, and callers then show an empty caption or
// message.
QString ExplorerCommands::text(const char *key) const
{
    return m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString();
}

void ExplorerCommands::message(const QString &t)
{
    if (m_s.dialogs)
        m_s.dialogs->messageBox(m_window, QString(), t, MsgIcon::Information, MsgButtons::Ok);
}

InternFolders ExplorerCommands::folders() const
{
    const auto &o = *m_s.options;
    // An empty recording folder setting records into the program folder's one.
    return {o.OutDir, m_s.autosaveFolder, o.TmpAviPath.trimmed().isEmpty() ? m_s.recordingFolder : o.TmpAviPath,
            o.AviCopyPath};
}

// Fixed nodes are created in index order, and each one looks up its parent in the items made so
// far, so a parent's index has to be lower than its children's. If the ini file cannot be read,
// the fixed nodes remain and no entries are added. An entry gets a tree item only when appendEntry
// accepts it with an index of zero or more.
void ExplorerCommands::buildInternTree()
{
    QTreeWidget *tree = m_dir->InternTreeView;
    tree->clear();
    std::vector<QTreeWidgetItem *> items;
    for (int i = 0; i < InternNodes::kFixedCount; ++i) {
        const int parent = m_nodes.parent(i);
        auto *item = parent < 0 ? new QTreeWidgetItem(tree, {m_nodes.text(i)})
                                : new QTreeWidgetItem(items[size_t(parent)], {m_nodes.text(i)});
        item->setData(0, kIndexRole, i);
        items.push_back(item);
    }
    QString error;
    if (!m_entries.load(&error)) {
        message(error);
        return;
    }
    if (!m_entries.problem().isEmpty())
        message(m_entries.problem());
    for (const QString &name : m_entries.names())
        if (m_nodes.appendEntry(name) >= 0)
            new QTreeWidgetItem(items[InternNodes::kOwnRoot], {name.trimmed()});
}

// This is the inverse of internItem. Entries sit under the own root after two fixed children, so
// the child at position 3 maps to kFixedCount + 1. An item outside the own root gets position -1
// and so returns -1.
int ExplorerCommands::internIndexOf(QTreeWidgetItem *item) const
{
    if (!item)
        return -1;
    if (const QVariant fixed = item->data(0, kIndexRole); fixed.isValid())
        return fixed.toInt();
    QTreeWidgetItem *own = internItem(InternNodes::kOwnRoot);
    const int position = own ? own->indexOfChild(item) : -1;
    return position < 2 ? -1 : InternNodes::kFixedCount + position - 2; // after "Auswahl..." and "Neu..."
}

// Entry indices are turned back into a child position under the own root, two past the index minus
// kFixedCount; fixed indices are found by walking the whole tree.
QTreeWidgetItem *ExplorerCommands::internItem(int index) const
{
    QTreeWidget *tree = m_dir->InternTreeView;
    if (index >= InternNodes::kFixedCount) {
        QTreeWidgetItem *own = internItem(InternNodes::kOwnRoot);
        return own ? own->child(index - InternNodes::kFixedCount + 2) : nullptr;
    }
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, kIndexRole).toInt() == index && (*it)->data(0, kIndexRole).isValid())
            return *it;
    return nullptr;
}

// A missing registry key or a missing value reads as 0, which leaves the node collapsed. An open
// node also opens its direct children.
void ExplorerCommands::readTreeFlags()
{
    std::optional<ov::platform::RegKey> key;
    if (m_s.registry)
        key = ov::platform::RegKey::open(*m_s.registry, ov::platform::Hive::CurrentUser, QLatin1String(kTreeViewKey), false);
    for (int n = 0; n < 4; ++n) {
        QTreeWidgetItem *item = internItem(kFlagNodes[n]);
        const bool open = key && key->readDword(QStringLiteral("Node_%1").arg(n)).value_or(0) != 0;
        if (open) {
            item->setExpanded(true);
            for (int c = 0; c < item->childCount(); ++c)
                item->child(c)->setExpanded(true);
        } else {
            item->setExpanded(false);
        }
    }
}

// Each flagged node that exists writes 1 when it is expanded and 0 when it is not.
void ExplorerCommands::SaveTreeFlags()
{
    if (!m_s.registry || !m_dir)
        return;
    // The key is opened, never made: without it the state is not kept.
    const auto key = ov::platform::RegKey::open(*m_s.registry, ov::platform::Hive::CurrentUser, QLatin1String(kTreeViewKey), false);
    if (!key)
        return;
    for (int n = 0; n < 4; ++n)
        if (QTreeWidgetItem *item = internItem(kFlagNodes[n]))
            key->writeDword(QStringLiteral("Node_%1").arg(n), item->isExpanded() ? 1 : 0);
}

void ExplorerCommands::connectForms()
{
    QTreeWidget *intern = m_dir->InternTreeView;
    connect(intern, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { SelectInternNode(internIndexOf(item)); });
    connect(intern, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { SelectInternNode(internIndexOf(item)); });
    // The list is cleared only when a node with a non-empty text is left; the newly chosen node
    // fills it again through the click and activation handlers.
    connect(intern, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *, QTreeWidgetItem *previous) {
        // Leaving a node with a text clears the list.
        if (previous && !previous->text(0).isEmpty() && m_nav)
            clearList(text("caption_vsreport_std"));
    });
    QTreeWidget *ext = m_dir->ExternTreeView;
    // Subfolders are read only when a node is expanded, which keeps building the drive list cheap.
    connect(ext, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) { fillExternNode(node); });
    connect(ext, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { onExternSelected(node); });
    connect(ext, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *node) { onExternSelected(node); });

    // A page change waits for a running listing.
    QTabWidget *pages = m_dir->DirPageControl;
    // Tab 1 is the extern page and tab 0 the intern page; ShowExternPage may switch the tab back.
    connect(pages, &QTabWidget::currentChanged, this, [this](int page) { ShowExternPage(page == 1); });

    // Check marks and enabled states are refreshed right before the menu opens, so they follow
    // option changes made from anywhere. Deleting is offered only while the tree holds at least
    // one of the user's entries.
    connect(m_dir->FEBarPopupMenu, &QMenu::aboutToShow, this, [this] {
        syncChecks();
        m_dir->OnlyGraphTyp2MenuItem->setEnabled(m_dir->externPage());
        m_dir->DirDelMenuItem->setEnabled(m_nodes.entryCount() > 0);
    });
    connect(m_dir->FEMag2MenuItem, &QAction::triggered, this, [this](bool on) { SetMagnetic(on); });
    connect(m_dir->ExpDimMenuItem, &QAction::triggered, this, [this](bool on) { m_s.options->ExpDimParts = on; });
    connect(m_dir->OnlyGraphTyp2MenuItem, &QAction::triggered, this, [this] { toggleOnlyGraphics(); });
    connect(m_dir->NewDirMenuItem, &QAction::triggered, this, [this] { NewDynamicEntry(); });
    connect(m_dir->DirDelMenuItem, &QAction::triggered, this, [this] { DeleteDynamicEntry(); });
    connect(m_dir->NodesExpMenuItem, &QAction::triggered, this, [this] { ExpandAll(true); });
    connect(m_dir->NodesColapseMenuItem, &QAction::triggered, this, [this] { ExpandAll(false); });

    connect(m_nav->NavViewBarPopupMenu, &QMenu::aboutToShow, this, [this] {
        syncChecks();
        m_nav->NavThumbMenuItem->setVisible(!m_dir->externPage());
        m_nav->OnlyGraphTypMenuItem->setEnabled(m_dir->externPage());
    });
    connect(m_nav->Aktualisieren1, &QAction::triggered, this, [this] { Refresh(); });
    connect(m_nav->Report1, &QAction::triggered, this, [this] { setView(0); });
    connect(m_nav->Icon1, &QAction::triggered, this, [this] { setView(1); });
    connect(m_nav->NavThumbMenuItem, &QAction::triggered, this, [this] { setView(2); });
    connect(m_nav->FEMag3MenuItem, &QAction::triggered, this, [this](bool on) { SetMagnetic(on); });
    connect(m_nav->ExpDim2MenuItem, &QAction::triggered, this, [this](bool on) { m_s.options->ExpDimParts = on; });
    connect(m_nav->OnlyGraphTypMenuItem, &QAction::triggered, this, [this] { toggleOnlyGraphics(); });
    connect(m_nav, &TNavBDForm::itemChosen, this, &ExplorerCommands::ChooseItem);
    connect(m_nav, &TNavBDForm::itemDoubleClicked, this, [this](const QString &path) {
        if (!m_dir->externPage() && !path.isEmpty() && m_s.showFileInfo)
            m_s.showFileInfo(path);
    });
    connect(m_nav, &TNavBDForm::filesDropped, this, &ExplorerCommands::dropped);
    connect(m_nav->ShellMenuItem, &QMenu::aboutToShow, this, &ExplorerCommands::enableShellEntries);
    // Each action captures the current tag and then increments it, so the order of this list gives
    // the tags 0 to 6 that shellCommand switches on.
    int tag = 0;
    for (QAction *a : {m_nav->ShellOpenMenuItem, m_nav->ShellExploreMenuItem, m_nav->ShellPropMenuItem, m_nav->ShellPrintMenuItem,
                       m_nav->WriteProtMenuItem, m_nav->DelFileMenuItem, m_nav->DelFilesMenuItem})
        connect(a, &QAction::triggered, this, [this, t = tag++] { shellCommand(t); });
    // Scrolled into view: those thumbnails first.
    connect(m_nav->FileIconView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_nav->view() == TNavBDForm::View::Thumbnails)
            m_thumbs->prioritize(visibleRows());
    });

    // A shown explorer that moves (the window manager placing it, the user dragging it) is
    // glued back to the main window while the magnetic mode is on.
    m_dir->installEventFilter(this);
    m_nav->installEventFilter(this);

    // Closing either window leaves the magnetic mode; closing the second one hides the pair.
    for (ov::app::TBaseDockForm *form : {static_cast<ov::app::TBaseDockForm *>(m_dir), static_cast<ov::app::TBaseDockForm *>(m_nav)}) {
        // The same handler serves both forms, and the pair is hidden and FileExp cleared only once
        // neither form is visible.
        auto closed = [this] {
            if (m_s.options->MagneticFE)
                SetMagnetic(false);
            if (!m_dir->isVisible() && !m_nav->isVisible() && m_s.options->FileExp)
                SetFileExplorerShown(false);
        };
        if (auto *d = qobject_cast<TDirBDForm *>(form))
            connect(d, &TDirBDForm::closed, this, closed);
        else if (auto *n = qobject_cast<TNavBDForm *>(form))
            connect(n, &TNavBDForm::closed, this, closed);
    }
}

void ExplorerCommands::buildCommands()
{
    using ov::app::CommandGroup;
    // Switch entries take a callback that reads the option on demand, so syncChecks() can set
    // their check marks without storing a copy of the option.
    auto &c = *m_commands;
    const auto &o = *m_s.options;
    connect(c.addSwitch("FEMagMenuItem", QStringLiteral("Datei-Explorer &anheften"), [&o] { return bool(o.MagneticFE); }),
            &QAction::triggered, this, [this] { SetMagnetic(!m_s.options->MagneticFE); });
    connect(c.addSwitch("FileExMenuItem", QStringLiteral("Datei-E&xplorer"), [&o] { return bool(o.FileExp); }),
            &QAction::triggered, this, [this] { SetFileExplorerShown(!m_s.options->FileExp); });
    QMenu *search = c.addSubmenu("SuchenMenuItem", QStringLiteral("S&uchen"));
    QAction *date = c.add("InternMenuItem", QStringLiteral("Dat&um..."));
    search->addAction(date);
    connect(date, &QAction::triggered, this, &ExplorerCommands::DateSearchCommand);
    // Off until a date search takes the request: an entry that would do nothing is disabled.
    connect(search, &QMenu::aboutToShow, this, [this, date] { date->setEnabled(dateSearchAvailable()); });
    QAction *viewer = c.add("ViewerMenuItem", QStringLiteral("Grafik&viewer"));
    ov::app::CommandSet::setHint(viewer, QStringLiteral("Öffnet den Image Browser"));
    connect(viewer, &QAction::triggered, this, &ExplorerCommands::ViewerCommand);

    // Not placed in a menu: the same commands as the directory explorer's popup entries.
    connect(c.add("NewDir2MenuItem", QStringLiteral("Neues Verzeichnis anlegen...")), &QAction::triggered, this,
            &ExplorerCommands::NewDynamicEntry);
    connect(c.add("DirDel2MenuItem", QStringLiteral("Verzeichnis löschen...")), &QAction::triggered, this,
            &ExplorerCommands::DeleteDynamicEntry);

    // The picture menu's copies of the file commands: they act on the current document's file.
    QMenu *picShell = c.addSubmenu("PicShellMenuItem", QStringLiteral("Shell"));
    // Name and caption of each copy. Its place in the array is the tag passed to
    // pictureShellCommand, and a separator goes in before the two delete entries at tags 5 and 6.
    struct Copy
    {
        const char *name;
        const char *caption;
    };
    const Copy copies[] = {{"PicShellOpenMenuItem", "Öffnen"},         {"PicShellExploreMenuItem", "Explorer"},
                           {"PicShellPropMenuItem", "Eigenschaften"},  {"PicShellPrintMenuItem", "Drucken"},
                           {"PicWriteProtMenuItem", "Schreibschützen"}, {"PicDelFileMenuItem", "&Löschen..."},
                           {"PicDelFilesMenuItem", "Alle löschen..."}};
    std::vector<QAction *> copyActions;
    int copyTag = 0;
    for (const Copy &copy : copies) {
        if (copyTag == 5)
            picShell->addSeparator();
        QAction *a = c.add(copy.name, QString::fromUtf8(copy.caption));
        picShell->addAction(a);
        copyActions.push_back(a);
        connect(a, &QAction::triggered, this, [this, t = copyTag++] { pictureShellCommand(t); });
    }
    ov::app::CommandSet::setHint(copyActions[5], QStringLiteral("Verschiebt die Datei des Bildes in den Papierkorb"));
    // The action list is captured by value because the local vector ends with this method. Without
    // a current document file every entry stays disabled.
    connect(picShell, &QMenu::aboutToShow, this, [this, copyActions] {
        const bool file = m_s.documentFile && !m_s.documentFile().isEmpty();
        copyActions[0]->setEnabled(file && m_actions->canOpen());
        copyActions[1]->setEnabled(file && m_actions->canOpen());
        copyActions[2]->setEnabled(file && m_actions->canShowProperties());
        copyActions[3]->setEnabled(file && m_actions->canPrint());
        copyActions[4]->setEnabled(file);
        copyActions[5]->setEnabled(file);
    });

    // "&Fenster": the focus moves to a part of the pair.
    QMenu *dirEx = c.addSubmenu("DirExMenuItem", QStringLiteral("&Verzeichnis-Explorer"));
    QAction *tree = c.add("TreeMenuItem", QStringLiteral("&Baumansicht"), CommandGroup::Always,
                          QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    QAction *tabs = c.add("Reg2MenuItem", QStringLiteral("&Register"), CommandGroup::Always,
                          QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    dirEx->addAction(tree);
    dirEx->addAction(tabs);
    QAction *fileEx = c.add("FileEx2MenuItem", QStringLiteral("&Datei-Explorer"), CommandGroup::Always,
                            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    connect(tree, &QAction::triggered, this, [this] {
        if (m_dir->isVisible()) {
            m_dir->DirPageControl->setCurrentIndex(0);
            m_dir->InternTreeView->setFocus();
        }
    });
    connect(tabs, &QAction::triggered, this, [this] {
        if (m_dir->isVisible())
            m_dir->DirPageControl->setFocus();
    });
    connect(fileEx, &QAction::triggered, this, [this] {
        if (m_nav->isVisible()) {
            m_nav->activateWindow();
            m_nav->currentView()->setFocus();
        }
    });
    // Called once right away so the entries start in step with the current visibility, and
    // afterwards on every visibility change of either form.
    auto follow = [dirEx, fileEx, this] {
        dirEx->menuAction()->setEnabled(m_dir->isVisible());
        fileEx->setEnabled(m_nav->isVisible());
    };
    connect(m_dir, &QDockWidget::visibilityChanged, this, follow);
    connect(m_nav, &QDockWidget::visibilityChanged, this, follow);
    follow();
}

// Snapping is done only while both forms float and are visible and the magnetic mode is on.
// m_snapDue lets several Move events in one turn schedule a single snap. The mode is checked again
// when the queued call runs, because it may have been switched off in the meantime. The event
// always continues to the base class, so the move itself is never swallowed.
bool ExplorerCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move && (watched == m_dir || watched == m_nav) && m_s.options->MagneticFE && !m_snapDue
        && m_dir->isFloating() && m_nav->isFloating() && m_dir->isVisible() && m_nav->isVisible() && m_s.snapMagnetic) {
        // Once per turn of the event loop, after the moves that came together.
        m_snapDue = true;
        QMetaObject::invokeMethod(this, [this] {
            m_snapDue = false;
            if (m_s.options->MagneticFE)
                m_s.snapMagnetic();
        }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

// The pairs of menu entries on the two forms mirror the same options, and both members of each
// pair are set from the one value.
void ExplorerCommands::syncChecks()
{
    const auto &o = *m_s.options;
    for (QAction *a : {m_dir->FEMag2MenuItem, m_nav->FEMag3MenuItem})
        a->setChecked(o.MagneticFE);
    for (QAction *a : {m_dir->ExpDimMenuItem, m_nav->ExpDim2MenuItem})
        a->setChecked(o.ExpDimParts);
    for (QAction *a : {m_dir->OnlyGraphTyp2MenuItem, m_nav->OnlyGraphTypMenuItem})
        a->setChecked(o.ShowOnlyGraphTypes);
    m_commands->syncChecks();
}

// Docking to the left happens only when no stored layout was restored. Otherwise the restored
// places stay, and only the visibility follows FileExp.
void ExplorerCommands::placeAtStart(bool layoutStored)
{
    if (!layoutStored && m_s.dockLeft)
        m_s.dockLeft(m_dir, m_nav);
    const bool shown = m_s.options->FileExp;
    m_dir->setVisible(shown);
    m_nav->setVisible(shown);
    if (shown && m_s.options->MagneticFE && m_s.snapMagnetic)
        m_s.snapMagnetic();
}

// ---- The directory explorer ----

QString ExplorerCommands::SelectedNodeText() const
{
    QTreeWidgetItem *item = m_dir->InternTreeView->currentItem();
    return item ? item->text(0) : QString();
}

int ExplorerCommands::selectedInternNode() const
{
    return internIndexOf(m_dir->InternTreeView->currentItem());
}

// The path is put together from the root down: the top node contributes its kRootRole path and
// each node below contributes its text, so "/", "home" and "user" go to nodePath in that order.
QString ExplorerCommands::NodePath(QTreeWidgetItem *node) const
{
    QStringList parts;
    for (QTreeWidgetItem *n = node; n; n = n->parent())
        parts.prepend(n->parent() ? n->text(0) : n->data(0, kRootRole).toString());
    return nodePath(parts);
}

// Clearing the chosen folder and the date flag makes Refresh and page switches repeat this node
// instead of an earlier folder choice or search.
void ExplorerCommands::SelectInternNode(int index)
{
    if (index < 0)
        return;
    if (QTreeWidgetItem *item = internItem(index); item && m_dir->InternTreeView->currentItem() != item)
        m_dir->InternTreeView->setCurrentItem(item);
    m_chosenFolder.clear();
    m_dateListing = false;
    runIntern(index);
}

// For a user entry the folder is looked up again by the node's text; for every other kind
// entryFolder stays empty and requestFor works from folders() alone.
void ExplorerCommands::runIntern(int index)
{
    using A = InternRequest::Action;
    std::optional<QString> entryFolder;
    if (m_nodes.kind(index) == InternKind::Entry) {
        QString error;
        m_entries.load(&error); // the file may have been edited meanwhile
        entryFolder = m_entries.folder(m_nodes.text(index));
    }
    const InternRequest r = m_nodes.requestFor(index, folders(), entryFolder);
    switch (r.action) {
    case A::Nothing: return;
    case A::List:
        m_internShown = true;
        listIntern(r);
        return;
    case A::NoStorageFolder:
        clearList(QStringLiteral("Kein Ablageverzeichnis"));
        return;
    // The chosen folder is kept in m_chosenFolder, so Refresh and a return to the intern page list
    // it again without asking.
    case A::AskFolder: {
        const QString folder = m_s.dialogs->chooseFolder(m_window, text("select_graphicdir"));
        // A cancelled choice lists nothing (an empty folder would be the root).
        if (folder.isEmpty())
            return;
        m_chosenFolder = folder;
        listIntern({A::List, {folder}, ListingFilter::Graphics, ListingDay::Any});
        return;
    }
    case A::DateSearch:
        DateSearchCommand();
        return;
    case A::NewEntry: NewDynamicEntry(); return;
    case A::EntryMissing:
    case A::EntryEmpty:
        clearList(text("caption_vsreport_std"));
        message(text("showmsg_error_occured_in_dir") + QStringLiteral("\n") + m_nodes.text(index));
        return;
    }
}

// The listing runs synchronously under a wait cursor; m_idle stays false until show() finishes
// filling the list.
void ExplorerCommands::listIntern(const InternRequest &request)
{
    m_idle = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ListingResult result = m_listing.list(request.folders, request.filter, request.day);
    QApplication::restoreOverrideCursor();
    show(result, true, true);
}

// The loader is cancelled before the rows go, so no cell can be placed on the emptied model.
void ExplorerCommands::clearList(const QString &caption)
{
    m_thumbs->cancel();
    m_nav->model()->removeRows(0, m_nav->model()->rowCount());
    m_nav->setCaption(caption);
}

// The key combines the extension, taken without its first character, with the size: "Photo.JPG" at
// small size gives "jpg/s". The static cache is shared by every call for the rest of the run.
QIcon ExplorerCommands::typeIcon(const QString &name, bool small)
{
    const QString ext = extensionOf(name).mid(1).toLower();
    const QString key = ext + (small ? QStringLiteral("/s") : QStringLiteral("/l"));
    // One lookup in the icon theme per type and size for the whole run.
    static QHash<QString, QIcon> icons;
    auto it = icons.constFind(key);
    if (it == icons.constEnd())
        it = icons.insert(key, QIcon(QPixmap::fromImage(ov::platform::ShellFileIcon(ext, small))));
    return *it;
}

// Builds a white square of the thumbnail cell size with the large type icon centred in it. Each
// extension is painted once and reused from the static cache.
QImage ExplorerCommands::typeCell(const QString &name)
{
    const QString ext = extensionOf(name).mid(1).toLower();
    static QHash<QString, QImage> cells;
    auto it = cells.constFind(ext);
    if (it == cells.constEnd()) {
        QImage cell(ThumbnailLoader::kCell, ThumbnailLoader::kCell, QImage::Format_ARGB32_Premultiplied);
        cell.fill(Qt::white);
        const QImage type = ov::platform::ShellFileIcon(ext, false);
        QPainter p(&cell);
        p.drawImage((cell.width() - type.width()) / 2, (cell.height() - type.height()) / 2, type);
        p.end();
        it = cells.insert(ext, cell);
    }
    return *it;
}

// Steps run in this order: cancel the loader, empty the model, then start thumbnail work before
// the rows are built, so the workers run while items are being made. Thumbnail cells are used only
// for intern listings in the thumbnail view; everything else gets type icons, with .ico files
// later replaced by their own picture. m_idle becomes true before any problem message, so the
// listing counts as finished while the message is open.
void ExplorerCommands::show(const ListingResult &result, bool intern, bool)
{
    m_idle = false;
    m_thumbs->cancel(); // the old listing's cells never reach the new one
    QStandardItemModel *model = m_nav->model();
    model->removeRows(0, model->rowCount());
    const bool small = m_nav->view() == TNavBDForm::View::Report;
    const bool cells = intern && m_nav->view() == TNavBDForm::View::Thumbnails;
    // The workers start on the cells while the names go into the list.
    if (cells)
        startThumbnails(result.files);
    QList<QStandardItem *> items;
    items.reserve(result.files.size());
    for (const ListedFile &f : result.files) {
        auto *item = new QStandardItem(f.text);
        // In thumbnail mode the type picture sits in a cell of the thumbnails' size, so every
        // item has its final size from the start and nothing moves when the cells arrive.
        if (cells)
            item->setData(typeCell(f.text), Qt::DecorationRole);
        else
            item->setIcon(typeIcon(f.text, small));
        item->setData(f.path, TNavBDForm::kPathRole);
        item->setEditable(false);
        items.append(item);
    }
    if (!items.isEmpty())
        model->invisibleRootItem()->appendRows(items);
    if (!cells)
        startIconPictures(small ? 16 : 32);
    const int count = int(result.files.size());
    if (intern)
        m_nav->setCaption(QString::number(count) + text("caption_vsreport_xfiles"));
    else
        m_nav->setCaption(QString::number(count) + text("caption_vsreport_files"));
    m_idle = true;
    // The list holds what could be read; the message names the rest.
    QStringList problems;
    if (!result.unreadableFolders.isEmpty())
        problems << text("showmsg_folder_not_readable") + QLatin1Char('\n') + result.unreadableFolders.join(QLatin1Char('\n'));
    if (result.undecodableNames > 0)
        problems << QStringLiteral("%1: %2").arg(text("showmsg_names_not_utf8")).arg(result.undecodableNames);
    if (!problems.isEmpty())
        message(problems.join(QLatin1Char('\n')));
}

void ExplorerCommands::ShowExternPage(bool externPage)
{
    // While a listing runs, the tab is set back with its signals blocked, which keeps this method
    // from being entered again for the reverting change.
    if (!m_idle) {
        // Refused while a listing runs: back to the page it was on.
        const QSignalBlocker block(m_dir->DirPageControl);
        m_dir->DirPageControl->setCurrentIndex(externPage ? 0 : 1);
        return;
    }
    if (m_dir->DirPageControl->currentIndex() != (externPage ? 1 : 0)) {
        const QSignalBlocker block(m_dir->DirPageControl);
        m_dir->DirPageControl->setCurrentIndex(externPage ? 1 : 0);
    }
    clearList(QString());
    // Returning to the intern page restores the previous listing in this order: date results, then
    // a chosen folder, then the selected node. The date node itself is left out because running it
    // would start a new search.
    if (!externPage) {
        m_nav->NavThumbMenuItem->setVisible(true);
        m_nav->setCaption(text("caption_vsreport_std"));
        if (m_dateListing)
            ShowDateSearchResults(m_dateMatches);
        else if (!m_chosenFolder.isEmpty())
            listIntern({InternRequest::Action::List, {m_chosenFolder}, ListingFilter::Graphics, ListingDay::Any});
        else if (const int index = selectedInternNode(); index >= 0 && m_nodes.kind(index) != InternKind::DateSearch)
            runIntern(index);
        return;
    }
    // The extern page has no thumbnail view, so a thumbnail view is switched to the icon view
    // first; that switch goes through setView and so also refreshes.
    m_nav->NavThumbMenuItem->setVisible(false);
    if (m_nav->view() == TNavBDForm::View::Thumbnails)
        setView(1);
    m_nav->setCaption(text("caption_for_navbdform_0files"));
    // The drive list is built on the first visit only; later visits list the folder of the current
    // node again.
    if (!m_drivesBuilt) {
        BuildDriveList();
        return;
    }
    if (QTreeWidgetItem *node = m_dir->ExternTreeView->currentItem())
        listFolderFiles(NodePath(node));
}

void ExplorerCommands::BuildDriveList()
{
    QTreeWidget *tree = m_dir->ExternTreeView;
    tree->clear();
    m_drivesBuilt = true;
    // Without a mount table the roots come from the home folder alone.
    const auto mounts = m_s.mounts ? m_s.mounts->mounts() : std::vector<ov::platform::MountPoint>{};
    for (const auto &root : ov::platform::treeRoots(m_s.home, mounts)) {
        auto *node = new QTreeWidgetItem(tree, {root.path});
        node->setData(0, kRootRole, root.path);
        node->setIcon(0, rootIcon(root.kind));
        addPlaceholder(node);
    }
}

// Old children, either the placeholder or an earlier fill, are replaced by the folder's current
// subfolders, each with its own placeholder. The updates flag is restored to the value it had
// before rather than forced on, so a caller that turned updates off keeps them off.
void ExplorerCommands::fillExternNode(QTreeWidgetItem *node)
{
    QTreeWidget *tree = m_dir->ExternTreeView;
    const bool updates = tree->updatesEnabled();
    tree->setUpdatesEnabled(false);
    qDeleteAll(node->takeChildren());
    QString error;
    const QStringList names = subfolderNames(NodePath(node), &error);
    const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString &name : names) {
        auto *child = new QTreeWidgetItem(node, {name});
        child->setIcon(0, folder);
        addPlaceholder(child);
    }
    tree->setUpdatesEnabled(updates);
}

void ExplorerCommands::onExternSelected(QTreeWidgetItem *node)
{
    if (!node || node->data(0, kPlaceholderRole).toBool())
        return;
    listFolderFiles(NodePath(node));
}

void ExplorerCommands::listFolderFiles(const QString &folder)
{
    m_idle = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The extern page honours the graphics-only option; intern listings always choose their filter
    // from the request.
    const ListingResult result = m_listing.list({folder},
                                                m_s.options->ShowOnlyGraphTypes ? ListingFilter::Graphics : ListingFilter::AllFiles,
                                                ListingDay::Any, false);
    QApplication::restoreOverrideCursor();
    show(result, false, false);
}

// Each setExpanded call emits itemExpanded, and fillExternNode reads that node's subfolders in
// response, so the lookup of the next component finds them. Navigation stops at the first
// component that has no matching child, and the deepest node found is then listed.
void ExplorerCommands::NavigateToFolder(const QString &path)
{
    QTreeWidget *tree = m_dir->ExternTreeView;
    QStringList roots;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        roots << tree->topLevelItem(i)->data(0, kRootRole).toString();
    const NavigationPlan plan = planNavigation(roots, path);
    if (plan.root < 0)
        return;
    QTreeWidgetItem *node = tree->topLevelItem(plan.root);
    node->setExpanded(true);
    for (const QString &component : plan.components) {
        QStringList names;
        for (int i = 0; i < node->childCount(); ++i)
            names << node->child(i)->text(0);
        const int found = findChildByName(names, component);
        if (found < 0)
            break; // the deepest node found stays chosen
        node = node->child(found);
        node->setExpanded(true);
    }
    tree->setCurrentItem(node);
    listFolderFiles(NodePath(node));
}

// The steps run in order: name check, folder choice, ini write, then the tree. The name is checked
// against the texts of every node, fixed ones included. Cancelling either dialog stores nothing,
// and the tree item is added only after the file has been written.
void ExplorerCommands::NewDynamicEntry()
{
    const auto name = m_s.dialogs->inputText(m_window, QStringLiteral("Neues Verzeichnis anlegen"),
                                             QStringLiteral("Name eingeben:"), QStringLiteral("Neuer Grafik-Container"));
    if (!name)
        return;
    switch (DynamicEntries::checkName(*name, m_nodes.texts())) {
    case DynamicEntries::NameCheck::Fine: break;
    case DynamicEntries::NameCheck::Taken: message(text("showmsg_entry_is_here")); return;
    case DynamicEntries::NameCheck::NotAKey: message(text("showmsg_entry_name_not_allowed")); return;
    }
    const QString folder = m_s.dialogs->chooseFolder(m_window, text("showmsg_linked_new_entry"));
    if (folder.isEmpty())
        return; // no folder chosen: nothing is stored
    QString error;
    if (!m_entries.add(*name, folder, &error)) {
        message(error);
        return;
    }
    if (m_nodes.appendEntry(*name) >= 0)
        new QTreeWidgetItem(internItem(InternNodes::kOwnRoot), {name->trimmed()});
}

// The form lives on the stack until ShowModal returns, so the handler can capture it by reference.
// An entry is first removed from the file and only then from the form, the node list and the tree,
// and its tree child is found at the same position internIndexOf uses. The name "Attach" is
// refused in any case, like a chosen root.
void ExplorerCommands::DeleteDynamicEntry()
{
    QStringList names;
    for (int i = InternNodes::kFixedCount; i < m_nodes.count(); ++i)
        names << m_nodes.text(i);
    TDynEntryBMForm form(names, m_window);
    connect(&form, &TDynEntryBMForm::deleteRequested, &form, [this, &form] {
        const QString chosen = form.chosen();
        if (chosen.isEmpty())
            return;
        if (form.rootChosen() || QString::compare(chosen, QStringLiteral("Attach"), Qt::CaseInsensitive) == 0) {
            message(text("showmsg_the_root_node_not_delete"));
            return;
        }
        const QString question = text("msgdlg_sellink_delete_quest") + chosen + text("msgdlg_sellink_delete_quest2");
        if (m_s.dialogs->messageBox(&form, QString(), question, MsgIcon::Confirmation, MsgButtons::YesNo) != MsgResult::Yes)
            return;
        QString error;
        if (!m_entries.remove(chosen, &error)) {
            message(error);
            return;
        }
        form.removeChosen();
        const int index = m_nodes.removeEntry(chosen);
        if (index >= 0) {
            QTreeWidgetItem *own = internItem(InternNodes::kOwnRoot);
            delete own->takeChild(index - InternNodes::kFixedCount + 2);
        }
        clearList(text("caption_vsreport_std"));
        form.accept();
    });
    form.ShowModal();
}

void ExplorerCommands::ExpandAll(bool expand)
{
    if (!m_dir->externPage()) {
        if (expand)
            m_dir->InternTreeView->expandAll();
        else
            m_dir->InternTreeView->collapseAll();
        return;
    }
    QTreeWidget *tree = m_dir->ExternTreeView;
    // Collapsing needs no file access, so it is done at once without asking.
    if (!expand) {
        tree->collapseAll();
        return;
    }
    if (m_s.dialogs->messageBox(m_window, QString(),
                                QStringLiteral("Achtung, es werden alle Verzeichnisse des Systems auf/zu-geklappt, dies kann sehr "
                                               "lange dauern. Dennoch aufklappen?"),
                                MsgIcon::Confirmation, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // A range of 0 to 0 gives a busy indicator with no percentage, and the 300 ms minimum duration
    // keeps it hidden for short walks.
    QProgressDialog progress(text("caption_progressform_navbdform"), text("msgbox_button_cancel"), 0, 0, m_window);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    const QIcon folderIcon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    tree->setUpdatesEnabled(false);
    for (int r = 0; r < tree->topLevelItemCount() && !progress.wasCanceled(); ++r) {
        QTreeWidgetItem *root = tree->topLevelItem(r);
        FolderTreeNode walked;
        // Progress is redrawn and events are handled only every 64 folders, to keep the walk fast.
        // The callback returns false once Cancel is pressed, and the outer loop then skips the
        // remaining roots.
        walkFolderTree(root->data(0, kRootRole).toString(), &walked, [&](int visited) {
            if (visited % 64 == 0) {
                progress.setLabelText(QStringLiteral("%1\n%2").arg(text("caption_progressform_navbdform")).arg(visited));
                QApplication::processEvents();
            }
            return !progress.wasCanceled();
        });
        // Rebuilds a node's subtree from the walked result; children that came back without
        // children of their own get a placeholder instead.
        std::function<void(QTreeWidgetItem *, const FolderTreeNode &)> build = [&](QTreeWidgetItem *item, const FolderTreeNode &n) {
            qDeleteAll(item->takeChildren());
            for (const FolderTreeNode &child : n.children) {
                auto *c = new QTreeWidgetItem(item, {child.name});
                c->setIcon(0, folderIcon);
                if (child.children.empty())
                    addPlaceholder(c); // a link or a folder not walked: it lists itself when opened
                else
                    build(c, child);
            }
        };
        build(root, walked);
        root->setExpanded(true);
    }
    {
        const QSignalBlocker block(tree); // no listing per expanded folder
        // itemExpanded would run fillExternNode on each node, which replaces its children with one
        // placeholder-filled level and would throw away the deeper tree just built.
        tree->expandAll();
    }
    tree->setUpdatesEnabled(true);
}

// ---- The file explorer ----

void ExplorerCommands::ShowDateSearchResults(const QStringList &paths)
{
    // Keeping the paths lets Refresh and a return to the intern page show the same results again
    // without a new search.
    m_dateMatches = paths;
    m_dateListing = true;
    m_internShown = true;
    if (QTreeWidgetItem *item = internItem(InternNodes::kDateSearch)) {
        // With signals blocked, selecting the date node does not fire the handler that clears the
        // list when a node is left.
        const QSignalBlocker block(m_dir->InternTreeView);
        m_dir->InternTreeView->setCurrentItem(item);
    }
    show(FolderListing::listPaths(paths), true, true);
}

// The extern page lists the current folder again. The intern page repeats what it showed, in the
// same order of preference as ShowExternPage, and nodes that open a dialog (Choice, NewEntry,
// DateSearch) are not run again.
void ExplorerCommands::Refresh()
{
    if (m_dir->externPage()) {
        if (QTreeWidgetItem *node = m_dir->ExternTreeView->currentItem())
            listFolderFiles(NodePath(node));
        return;
    }
    if (m_dateListing)
        ShowDateSearchResults(m_dateMatches);
    else if (!m_chosenFolder.isEmpty())
        listIntern({InternRequest::Action::List, {m_chosenFolder}, ListingFilter::Graphics, ListingDay::Any});
    else if (const int index = selectedInternNode(); index >= 0 && m_nodes.kind(index) != InternKind::Choice
                                                      && m_nodes.kind(index) != InternKind::NewEntry
                                                      && m_nodes.kind(index) != InternKind::DateSearch)
        runIntern(index);
}

void ExplorerCommands::setView(int tag)
{
    // Tag 0 is the report view, 1 the icon view and anything else thumbnails. Refresh follows
    // because icons and cells are chosen per view when the list is filled.
    m_nav->setView(tag == 0 ? TNavBDForm::View::Report : tag == 1 ? TNavBDForm::View::Icon : TNavBDForm::View::Thumbnails);
    Refresh();
}

void ExplorerCommands::ChooseItem(const QString &path)
{
    if (path.isEmpty())
        return;
    if (m_s.endCropFrame)
        m_s.endCropFrame();
    // A file that has vanished since the listing is reported, and the list is read again so it
    // disappears.
    if (!QFileInfo::exists(path)) {
        message(text("showmsg_file_not_here") + QStringLiteral("\n") + path);
        Refresh();
        return;
    }
    // Pictures become the document; on the Extern page anything else goes to the desktop.
    const bool picture = isGraphicName(path) && !path.endsWith(QLatin1String(".dib"), Qt::CaseInsensitive)
                         && !path.endsWith(QLatin1String(".tiff"), Qt::CaseInsensitive);
    if (m_dir->externPage() && !picture) {
        QString error;
        if (m_s.openWithDesktop && !m_s.openWithDesktop(path, &error))
            message(error);
        return;
    }
    const bool opened = m_s.openFile && m_s.openFile(path);
    // The external graphics editor gets the same file, as one argument (never a command line).
    const auto &o = *m_s.options;
    // The external editor is started only from the intern page, only after the document opened,
    // and only when its path is a file.
    if (opened && !m_dir->externPage() && o.ExtGrafikEditor && QFileInfo(o.ExtGrEdtPath).isFile() && m_s.startProgram
        && !m_s.startProgram(o.ExtGrEdtPath, {path}))
        message(o.ExtGrEdtPath);
}

void ExplorerCommands::dropped(const QStringList &files)
{
    // Only the first dropped file is used. Its folder is opened on the extern page; the file
    // itself is not chosen.
    const QString file = files.value(0);
    if (file.isEmpty())
        return;
    if (m_s.options->ShowOnlyGraphTypes) {
        static const QStringList shown = {".bmp", ".jpg", ".gif", ".wmf", ".emf", ".ico", ".ovg", ".png", ".jpeg"};
        if (!shown.contains(extensionOf(file))) {
            message(text("showmsg_view_only_graphic_types"));
            return;
        }
    }
    // Switching the tab goes through ShowExternPage, which builds the drive list on a first visit;
    // the check after it covers the case where that switch was refused during a listing.
    m_dir->DirPageControl->setCurrentIndex(1);
    if (!m_drivesBuilt)
        BuildDriveList();
    NavigateToFolder(QFileInfo(file).absolutePath());
}

void ExplorerCommands::toggleOnlyGraphics()
{
    m_s.options->ShowOnlyGraphTypes = !m_s.options->ShowOnlyGraphTypes;
    syncChecks();
    // Intern listings ignore this option, so only the extern page is listed again.
    if (m_dir->externPage())
        Refresh();
}

void ExplorerCommands::takeArrivedCells()
{
    std::vector<ArrivedCell> cells;
    // Swapping empties m_arrivedCells before the work starts, so a cell arriving later schedules a
    // fresh call instead of being lost.
    cells.swap(m_arrivedCells);
    QStandardItemModel *model = m_nav->model();
    int first = INT_MAX, last = -1;
    {
        // Per-item change signals are blocked, and a single dataChanged covers the range from the
        // lowest to the highest updated row: rows 3, 7 and 5 give one signal for rows 3 to 7.
        const QSignalBlocker quiet(model);
        for (const ArrivedCell &c : cells) {
            // A new listing may have started between the cell's arrival and this call, so the
            // batch and row are checked again.
            if (c.batch != m_thumbs->batch() || c.row >= model->rowCount())
                continue;
            // Kept as the image: the view converts only the cells it paints.
            model->item(c.row)->setData(c.cell, Qt::DecorationRole);
            model->item(c.row)->setData(true, TNavBDForm::kThumbnailRole);
            first = std::min(first, c.row);
            last = std::max(last, c.row);
        }
    }
    if (last >= 0)
        emit model->dataChanged(model->index(first, 0), model->index(last, 0), {Qt::DecorationRole});
    // The count covers every cell taken from the queue, skipped ones included.
    emit thumbnailsShown(int(cells.size()));
}

std::vector<int> ExplorerCommands::visibleRows() const
{
    std::vector<int> rows;
    QAbstractItemView *view = m_nav->currentView();
    const QRect area = view->viewport()->rect();
    const int count = m_nav->model()->rowCount();
    // The first row is found slightly inside the top-left corner of the viewport; without an item
    // there the scan starts at row 0.
    const QModelIndex first = view->indexAt(area.topLeft() + QPoint(4, 4));
    for (int row = first.isValid() ? first.row() : 0; row < count; ++row) {
        const QRect r = view->visualRect(m_nav->model()->index(row, 0));
        // The scan stops at the first laid-out item lying wholly below the viewport, or after 65
        // rows, since the cap is tested after each push.
        if (r.isValid() && !r.intersects(area) && r.top() > area.bottom())
            break;
        rows.push_back(row);
        if (rows.size() > 64)
            break;
    }
    if (rows.empty()) // not laid out yet: the first cells that fit a window
        for (int row = 0; row < std::min(count, 12); ++row)
            rows.push_back(row);
    return rows;
}

void ExplorerCommands::startThumbnails(const QList<ListedFile> &files)
{
    QStringList paths;
    paths.reserve(files.size());
    // Rows keep their positions in the list, and an empty path tells the loader to skip that row.
    for (const ListedFile &f : files) // bitmaps get a thumbnail; every other file keeps its type picture
        paths << (f.path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive) ? f.path : QString());
    // The rows a window of this size shows first, from the grid, before any layout.
    const QSize grid = m_nav->FileIconView->gridSize().isValid() ? m_nav->FileIconView->gridSize() : QSize(156, 172);
    const QSize area = m_nav->FileIconView->viewport()->size();
    // Columns are viewport width over grid width (at least 1), times rows of height over grid
    // height plus one partial row, with a floor of 12: 800×600 with the 156×172 grid gives 5 × 4 =
    // 20.
    const int visible = std::max(12, std::max(1, area.width() / grid.width()) * (area.height() / grid.height() + 1));
    std::vector<int> first;
    for (int row = 0; row < std::min<int>(visible, int(files.size())); ++row)
        first.push_back(row);
    m_thumbs->start(paths, first);
}

void ExplorerCommands::startIconPictures(int size)
{
    // Icon files show themselves, read on the workers like thumbnails.
    QStringList paths;
    bool any = false;
    for (int r = 0; r < m_nav->model()->rowCount(); ++r) {
        const QString path = m_nav->model()->item(r)->data(TNavBDForm::kPathRole).toString();
        const bool icon = path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive);
        any = any || icon;
        paths << (icon ? path : QString());
    }
    // The size is 16 in the report view and 32 otherwise, matching the type icons. A list without
    // .ico files stops the loader instead.
    if (any)
        m_thumbs->start(paths, visibleRows(), size);
    else
        m_thumbs->cancel();
}

void ExplorerCommands::enableShellEntries()
{
    const bool selected = !m_nav->selectedPath().isEmpty();
    m_nav->ShellOpenMenuItem->setEnabled(selected && m_actions->canOpen());
    m_nav->ShellExploreMenuItem->setEnabled(selected && m_actions->canOpen());
    m_nav->ShellPropMenuItem->setEnabled(selected && m_actions->canShowProperties());
    m_nav->ShellPrintMenuItem->setEnabled(selected && m_actions->canPrint());
    m_nav->WriteProtMenuItem->setEnabled(selected);
    m_nav->DelFileMenuItem->setEnabled(selected);
    // Deleting all depends only on the list having items, not on a selection.
    m_nav->DelFilesMenuItem->setEnabled(m_nav->itemCount() > 0);
}

void ExplorerCommands::shellCommand(int tag)
{
    const QString path = m_nav->selectedPath();
    // Tag 6 works on the whole list, so it is the only one that runs without a selected file.
    if (tag != 6 && path.isEmpty())
        return;
    switch (tag) {
    case 0: m_actions->Open(path); break;
    case 1: m_actions->Explore(path); break;
    case 2: m_actions->Properties(path); break;
    case 3: m_actions->Print(path); break;
    case 4: m_actions->WriteProtect(path); break;
    case 5:
        // The list is refreshed only when Delete reports success, whereas DeleteAll always
        // refreshes because some files may have gone even if others did not.
        if (m_actions->Delete(path))
            Refresh();
        break;
    case 6:
        m_actions->DeleteAll(m_nav->listedPaths());
        Refresh();
        break;
    default: break;
    }
}

void ExplorerCommands::pictureShellCommand(int tag)
{
    // The tags are the positions in the copies array of buildCommands; tag 6 is refused here with
    // a message.
    if (tag == 6) {
        // Deleting a whole list belongs to the file explorer.
        message(text("showmsg_del_dir_not_here"));
        return;
    }
    const QString path = m_s.documentFile ? m_s.documentFile() : QString();
    if (path.isEmpty())
        return;
    switch (tag) {
    case 0: m_actions->Open(path); break;
    case 1: m_actions->Explore(path); break;
    case 2: m_actions->Properties(path); break;
    case 3: m_actions->Print(path); break;
    case 4: m_actions->WriteProtect(path); break;
    case 5:
        // The file list is refreshed only while it is visible, since a hidden list is filled again
        // when it is shown.
        if (m_actions->Delete(path) && m_nav->isVisible())
            Refresh();
        break;
    default: break;
    }
}

// ---- The main window's commands ----

void ExplorerCommands::SetFileExplorerShown(bool shown)
{
    m_s.options->FileExp = shown;
    if (shown) {
        // With the magnetic mode on and both forms floating, the pair is shown where it was and
        // then snapped to the main window; otherwise it is docked to the left first.
        if (m_s.options->MagneticFE && m_dir->isFloating() && m_nav->isFloating()) {
            m_dir->show();
            m_nav->show();
            if (m_s.snapMagnetic)
                m_s.snapMagnetic();
        } else {
            if (m_s.dockLeft)
                m_s.dockLeft(m_dir, m_nav);
            m_dir->show();
            m_nav->show();
        }
        // Only nodes that list folders directly are run again; nodes that open a dialog wait for
        // the user.
        if (!m_dir->externPage()) {
            const int index = selectedInternNode();
            const InternKind kind = m_nodes.kind(index);
            if (index >= 0 && (kind == InternKind::Storage || kind == InternKind::Autosave || kind == InternKind::Both
                               || kind == InternKind::Today || kind == InternKind::Yesterday))
                runIntern(index);
        }
    } else {
        m_dir->hide();
        m_nav->hide();
        // Hidden forms cannot be glued to the main window, so hiding ends the magnetic mode.
        if (m_s.options->MagneticFE)
            SetMagnetic(false);
    }
    m_commands->syncChecks();
}

bool ExplorerCommands::bothFloating() const
{
    return m_dir && m_nav && m_dir->isFloating() && m_nav->isFloating();
}

void ExplorerCommands::SetMagnetic(bool on)
{
    m_s.options->MagneticFE = on;
    if (m_s.magneticChanged)
        m_s.magneticChanged();
    if (on) {
        // Floating first, at the places they have now; then glued to the main window.
        for (ov::app::TBaseDockForm *f : {static_cast<ov::app::TBaseDockForm *>(m_dir), static_cast<ov::app::TBaseDockForm *>(m_nav)})
            if (!f->isFloating()) {
                // The docked place is taken in screen coordinates before floating, so each window
                // stays where it was until the snap moves it.
                const QRect at(f->mapToGlobal(QPoint(0, 0)), f->size());
                f->setFloating(true);
                f->setGeometry(at);
            }
        if (m_s.snapMagnetic)
            m_s.snapMagnetic();
    }
    syncChecks();
}

void ExplorerCommands::DateSearchCommand()
{
    // The tree has to be shown and on the intern page so that the date node can be marked as the
    // current search.
    if (!m_s.options->FileExp)
        SetFileExplorerShown(true);
    m_dir->DirPageControl->setCurrentIndex(0);
    if (QTreeWidgetItem *item = internItem(InternNodes::kDateSearch)) {
        const QSignalBlocker block(m_dir->InternTreeView);
        m_dir->InternTreeView->setCurrentItem(item);
    }
    // The node is selected silently, so its selection handlers do not run another search or clear
    // the list before the signal goes out.
    emit dateSearchRequested();
}

bool ExplorerCommands::dateSearchAvailable() const
{
    // The date entry counts as available exactly when some receiver is connected to
    // dateSearchRequested.
    return isSignalConnected(QMetaMethod::fromSignal(&ExplorerCommands::dateSearchRequested));
}

void ExplorerCommands::ViewerCommand()
{
    const auto &o = *m_s.options;
    QString error;
    bool ok = false;
    // VType chooses between opening a program file and opening a picture folder, each through the
    // desktop. A path of the wrong kind fails without an error text, and then only the settings
    // message is shown.
    if (o.VType) {
        ok = QFileInfo(o.ExtProgPath).isFile() && m_s.openWithDesktop && m_s.openWithDesktop(o.ExtProgPath, &error);
    } else {
        ok = QFileInfo(o.ImgPath).isDir() && m_s.openWithDesktop && m_s.openWithDesktop(o.ImgPath, &error);
    }
    if (!ok)
        message(text("showmsg_settings_fileman_no_correct") + (error.isEmpty() ? QString() : QStringLiteral("\n") + error));
}

} // namespace ov::explorer
