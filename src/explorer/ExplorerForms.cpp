/*
 * Builds the widgets of the two explorer dock windows and of the dialog that picks a dynamic entry
 * to delete. TDirBDForm puts two read-only trees on tabs at the bottom and gives both the same
 * popup menu. TNavBDForm shows one single-column item model through a report view and an icon view
 * held on a stack. It turns clicks, keys and dropped local files into signals that carry the path
 * stored under kPathRole. TDynEntryBMForm lists the entries under one root item and signals
 * deleteRequested, leaving the deletion to its listener through chosen, rootChosen and
 * removeChosen. Each constructor ends by registering its descendants with the language components
 * and translating at once.
 */
#include "explorer/ExplorerForms.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/BarPopupMenu.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ov::explorer {

namespace {

// Checkable actions start unchecked. A hint is attached only when one is given, so an empty hint
// leaves the action without one.
QAction *menuAction(QMenu *menu, const char *name, const QString &caption, const QString &hint = {}, bool checkable = false)
{
    auto *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(checkable);
    if (!hint.isEmpty())
        ov::app::CommandSet::setHint(a, hint);
    return a;
}

// The custom context menu policy makes the tree emit customContextMenuRequested instead of showing
// a default menu. The form's constructor hooks its popup to that signal.
QTreeWidget *makeTree(const char *name, QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setUniformRowHeights(true);
    return tree;
}

} // namespace

TDirBDForm::TDirBDForm(QWidget *mainWindow)
    : TBaseDockForm(QStringLiteral("TDirBDForm"), QStringLiteral("DirBDMultiLanguage"), QStringLiteral("Set_DirBDForm_Title"),
                    mainWindow)
{
    setWindowTitle(QStringLiteral("Verzeichnis-Explorer"));
    // Intern is added first and Extern second. externPage relies only on comparing with
    // ExternTabSheet, not on tab indexes.
    DirPageControl = new QTabWidget(this);
    DirPageControl->setObjectName(QStringLiteral("DirPageControl"));
    DirPageControl->setTabPosition(QTabWidget::South);
    DirPageControl->setDocumentMode(true);
    InternTabSheet = new QWidget;
    InternTabSheet->setObjectName(QStringLiteral("InternTabSheet"));
    ExternTabSheet = new QWidget;
    ExternTabSheet->setObjectName(QStringLiteral("ExternTabSheet"));
    InternTreeView = makeTree("InternTreeView", InternTabSheet);
    InternTreeView->setToolTip(QStringLiteral("Verzeichnis auswählen"));
    ExternTreeView = makeTree("ExternTreeView", ExternTabSheet);
    // Each sheet gets a layout without margins, so its tree fills the whole page.
    for (auto [sheet, tree] : {std::pair{InternTabSheet, InternTreeView}, std::pair{ExternTabSheet, ExternTreeView}}) {
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tree);
    }
    DirPageControl->addTab(InternTabSheet, QStringLiteral("Intern"));
    DirPageControl->addTab(ExternTabSheet, QStringLiteral("Extern"));
    setWidget(DirPageControl);

    // One menu serves both trees. Its first three entries are checkable flags; the rest are plain
    // commands.
    FEBarPopupMenu = new ov::app::TBarPopupMenu(QStringLiteral("Orvisto 5.0 Professional"), this);
    FEBarPopupMenu->setObjectName(QStringLiteral("FEBarPopupMenu"));
    FEMag2MenuItem = menuAction(FEBarPopupMenu, "FEMag2MenuItem", QStringLiteral("Datei-Explorer anheften"),
                                QStringLiteral("Datei-Explorer = Verzeichnis-Explorer und Datei-Explorer, schaltet das anheften an/aus"), true);
    ExpDimMenuItem = menuAction(FEBarPopupMenu, "ExpDimMenuItem", QStringLiteral("Explorerteile in gleicher Grösse"), {}, true);
    OnlyGraphTyp2MenuItem = menuAction(FEBarPopupMenu, "OnlyGraphTyp2MenuItem", QStringLiteral("Nur Grafikdateien anzeigen"), {}, true);
    FEBarPopupMenu->addSeparator();
    NewDirMenuItem = menuAction(FEBarPopupMenu, "NewDirMenuItem", QStringLiteral("Neues Verzeichnis anlegen..."));
    DirDelMenuItem = menuAction(FEBarPopupMenu, "DirDelMenuItem", QStringLiteral("Verzeichnis löschen..."));
    FEBarPopupMenu->addSeparator();
    NodesExpMenuItem = menuAction(FEBarPopupMenu, "NodesExpMenuItem", QStringLiteral("Alle Knoten auf"));
    NodesColapseMenuItem = menuAction(FEBarPopupMenu, "NodesColapseMenuItem", QStringLiteral("Alle Knoten zu"));
    // The point arrives in viewport coordinates, and popup needs screen coordinates. Mapping from
    // the viewport rather than the tree keeps the menu under the cursor below any frame.
    for (QTreeWidget *tree : {InternTreeView, ExternTreeView})
        connect(tree, &QWidget::customContextMenuRequested, this,
                [this, tree](const QPoint &at) { FEBarPopupMenu->popup(tree->viewport()->mapToGlobal(at)); });

    // This comes last, once every child widget and menu action exists, so the translation covers
    // all of them.
    Language().components().addDescendants(this);
    TranslateNow();
}

bool TDirBDForm::externPage() const
{
    // True only while the Extern tab is the current page. Intern gives false.
    return DirPageControl->currentWidget() == ExternTabSheet;
}

void TDirBDForm::closeEvent(QCloseEvent *event)
{
    // The base class handles the close first. Then closed is emitted, whatever the base did with
    // the event.
    TBaseDockForm::closeEvent(event);
    emit closed();
}

// The model is owned by the form and shared by both views. Switching views therefore keeps the
// listed rows without reloading them.
TNavBDForm::TNavBDForm(QWidget *mainWindow)
    : TBaseDockForm(QStringLiteral("TNavBDForm"), QStringLiteral("NavBDMultiLanguage"), QStringLiteral("Set_NavBDForm_Title"),
                    mainWindow)
    , m_model(new QStandardItemModel(0, 1, this))
{
    setWindowTitle(QStringLiteral("Datei-Explorer"));
    const QString hint = QStringLiteral("Ein Klick öffnet die entsprechende Datei, ein Doppelklick zeigt die Dateiinformationen an");
    Views = new QStackedWidget(this);
    Views->setObjectName(QStringLiteral("FileViews"));
    FileListView = new QTreeView(Views);
    FileListView->setObjectName(QStringLiteral("FileListView"));
    FileListView->setRootIsDecorated(false);
    FileListView->setUniformRowHeights(true);
    FileListView->header()->setStretchLastSection(true);
    FileListView->header()->setSectionsClickable(false);
    FileIconView = new QListView(Views);
    FileIconView->setObjectName(QStringLiteral("FileIconView"));
    FileIconView->setViewMode(QListView::IconMode);
    FileIconView->setResizeMode(QListView::Adjust);
    FileIconView->setMovement(QListView::Static);
    FileIconView->setUniformItemSizes(true);
    FileIconView->setWordWrap(true);
    // Both views get the same setup: read-only, single row selection, the same hint and context
    // menu, and this form as their event filter for keys and drags.
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(FileListView), static_cast<QAbstractItemView *>(FileIconView)}) {
        v->setModel(m_model);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        v->setToolTip(hint);
        v->viewport()->setCursor(Qt::PointingHandCursor);
        v->installEventFilter(this);
        Views->addWidget(v);
        // A single click chooses the item by its stored path. An item without kPathRole data
        // yields an empty string.
        connect(v, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
            emit itemChosen(i.data(kPathRole).toString());
        });
        connect(v, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
            emit itemDoubleClicked(i.data(kPathRole).toString());
        });
        connect(v, &QWidget::customContextMenuRequested, this,
                [this, v](const QPoint &at) { NavViewBarPopupMenu->popup(v->viewport()->mapToGlobal(at)); });
    }
    setWidget(Views);
    setAcceptDrops(true);
    // The caption is the model's only header label, so it is what the report view shows as its
    // column header.
    setCaption(QStringLiteral("0 Grafikdateien"));

    NavViewBarPopupMenu = new ov::app::TBarPopupMenu(QStringLiteral("Orvisto 5.0 Professional"), this);
    NavViewBarPopupMenu->setObjectName(QStringLiteral("NavViewBarPopupMenu"));
    QMenu *m = NavViewBarPopupMenu;
    Aktualisieren1 = menuAction(m, "Aktualisieren1", QStringLiteral("Aktualisieren"));
    // The action is added to the form as well as to the menu. Ctrl+R then works whenever focus is
    // inside the form, even with the menu closed.
    Aktualisieren1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    Aktualisieren1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Aktualisieren1);
    m->addSeparator();
    Report1 = menuAction(m, "Report1", QStringLiteral("Report"));
    Icon1 = menuAction(m, "Icon1", QStringLiteral("Icon"));
    NavThumbMenuItem = menuAction(m, "NavThumbMenuItem", QStringLiteral("Thumbnails"));
    m->addSeparator();
    FEMag3MenuItem = menuAction(m, "FEMag3MenuItem", QStringLiteral("Datei-Explorer anheften"), {}, true);
    ExpDim2MenuItem = menuAction(m, "ExpDim2MenuItem", QStringLiteral("Explorerteile in gleicher Grösse"), {}, true);
    OnlyGraphTypMenuItem = menuAction(m, "OnlyGraphTypMenuItem", QStringLiteral("Nur Grafikdateien anzeigen"),
                                      QStringLiteral("Filter setzen: BMP, JPG, GIF, TIF, PNG, OVG, WMF, EMF, ICO"), true);
    m->addSeparator();
    ShellMenuItem = m->addMenu(QStringLiteral("Shell"));
    ShellMenuItem->setObjectName(QStringLiteral("ShellMenuItem"));
    // The submenu and its menu action both carry the name, so either can be found by it.
    ShellMenuItem->menuAction()->setObjectName(QStringLiteral("ShellMenuItem"));
    ShellOpenMenuItem = menuAction(ShellMenuItem, "ShellOpenMenuItem", QStringLiteral("Öffnen"));
    ShellExploreMenuItem = menuAction(ShellMenuItem, "ShellExploreMenuItem", QStringLiteral("Explorer"));
    ShellPropMenuItem = menuAction(ShellMenuItem, "ShellPropMenuItem", QStringLiteral("Eigenschaften"));
    ShellPrintMenuItem = menuAction(ShellMenuItem, "ShellPrintMenuItem", QStringLiteral("Drucken"));
    WriteProtMenuItem = menuAction(ShellMenuItem, "WriteProtMenuItem", QStringLiteral("Schreibschützen"));
    ShellMenuItem->addSeparator();
    DelFileMenuItem = menuAction(ShellMenuItem, "DelFileMenuItem", QStringLiteral("&Löschen..."),
                                 QStringLiteral("Verschiebt die selektierte Datei in den Papierkorb"));
    DelFilesMenuItem = menuAction(ShellMenuItem, "DelFilesMenuItem", QStringLiteral("Alle löschen..."),
                                  QStringLiteral("Verschiebt alle aufgelisteten Dateien in den Papierkorb"));

    Language().components().addDescendants(this);
    TranslateNow();
}

// Report shows the tree view. Icon and Thumbnails share the list view and differ only in sizes.
// For example, a thumbnail of 140 sits in a 156 by 172 cell, leaving 16 pixels across and 32 below
// for the caption. Report leaves the icon view's sizes as they were.
void TNavBDForm::setView(View view)
{
    m_view = view;
    Views->setCurrentWidget(view == View::Report ? static_cast<QWidget *>(FileListView) : FileIconView);
    if (view == View::Thumbnails) {
        FileIconView->setIconSize(QSize(140, 140));
        FileIconView->setGridSize(QSize(156, 172));
    } else if (view == View::Icon) {
        FileIconView->setIconSize(QSize(32, 32));
        FileIconView->setGridSize(QSize(96, 64));
    }
}

QAbstractItemView *TNavBDForm::currentView() const
{
    // Follows the stored m_view, not the stack's current widget. Both agree as long as views
    // change only through setView.
    return m_view == View::Report ? static_cast<QAbstractItemView *>(FileListView) : FileIconView;
}

void TNavBDForm::setCaption(const QString &caption)
{
    m_model->setHorizontalHeaderLabels({caption});
}

QString TNavBDForm::caption() const
{
    return m_model->headerData(0, Qt::Horizontal).toString();
}

QString TNavBDForm::selectedPath() const
{
    // A current index that is not also selected counts as nothing chosen and gives an empty path.
    const QModelIndex i = currentView()->currentIndex();
    return i.isValid() && currentView()->selectionModel()->isSelected(i) ? i.data(kPathRole).toString() : QString();
}

QStringList TNavBDForm::listedPaths() const
{
    // Paths come in model row order, read from the single column's items.
    QStringList out;
    for (int r = 0; r < m_model->rowCount(); ++r)
        out << m_model->item(r)->data(kPathRole).toString();
    return out;
}

bool TNavBDForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // These keys act like a click on the selected row. They are consumed even when nothing is
        // selected, so the views never handle them.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            if (const QString path = selectedPath(); !path.isEmpty())
                emit itemChosen(path);
            return true;
        }
    }
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto *drag = static_cast<QDropEvent *>(event);
        // Only drags that carry URLs are accepted, as copies. Any other drag falls through to the
        // base filter.
        if (drag->mimeData()->hasUrls()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
    }
    // A drop is always accepted and consumed. Non-local URLs are skipped, and the signal fires
    // only if at least one local file remains. For example, dropping one local file with one web
    // link emits filesDropped with one path.
    if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        QStringList files;
        for (const QUrl &url : drop->mimeData()->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (!files.isEmpty())
            emit filesDropped(files);
        return true;
    }
    return TBaseDockForm::eventFilter(watched, event);
}

void TNavBDForm::closeEvent(QCloseEvent *event)
{
    TBaseDockForm::closeEvent(event);
    emit closed();
}

// Every entry becomes a child of a single root, and the root starts as the current item. Pressing
// OK without picking anything therefore reports the root, which rootChosen tells apart.
TDynEntryBMForm::TDynEntryBMForm(const QStringList &entries, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TDynEntryBMForm"), QStringLiteral("DynEntryMultiLanguage"),
                     QStringLiteral("Set_DynEntryBMForm_Title"), owner)
{
    setWindowTitle(QStringLiteral("Zu löschendes Verzeichnis wählen"));
    auto *layout = new QVBoxLayout(this);
    DynDelTreeView = new QTreeWidget(this);
    DynDelTreeView->setObjectName(QStringLiteral("DynDelTreeView"));
    DynDelTreeView->setHeaderHidden(true);
    DynDelTreeView->setToolTip(QStringLiteral("Doppelklick löscht Eintrag"));
    auto *root = new QTreeWidgetItem(DynDelTreeView, {QStringLiteral("Dynamische Einträge")});
    for (const QString &e : entries)
        new QTreeWidgetItem(root, {e});
    DynDelTreeView->expandAll();
    DynDelTreeView->setCurrentItem(root);
    layout->addWidget(DynDelTreeView);
    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBitBtn"));
    auto *cancel = buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBitBtn"));
    layout->addWidget(buttons);
    // OK does not close the dialog; it only asks for a deletion, so several entries can be removed
    // in turn. Only Cancel ends the dialog, by rejecting it.
    connect(ok, &QPushButton::clicked, this, &TDynEntryBMForm::deleteRequested);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DynDelTreeView, &QTreeWidget::itemDoubleClicked, this, &TDynEntryBMForm::deleteRequested);
    resize(260, 300);
    Language().components().addDescendants(this);
    TranslateNow();
}

QString TDynEntryBMForm::chosen() const
{
    const QTreeWidgetItem *item = DynDelTreeView->currentItem();
    // Gives the current item's text, the root's caption when the root is current, and an empty
    // string when nothing is current.
    return item ? item->text(0) : QString();
}

bool TDynEntryBMForm::rootChosen() const
{
    const QTreeWidgetItem *item = DynDelTreeView->currentItem();
    // True only for the top-level item. Every entry has the root as its parent.
    return item && !item->parent();
}

void TDynEntryBMForm::removeChosen()
{
    // Only entries are removed; the root stays. Deleting a QTreeWidgetItem also takes it out of
    // its tree, and the view then picks another current item.
    if (QTreeWidgetItem *item = DynDelTreeView->currentItem(); item && item->parent())
        delete item;
}

} // namespace ov::explorer
