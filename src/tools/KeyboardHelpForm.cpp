/*
 * Builds and drives the modal keyboard help window: a group combo box, a row of buttons, a
 * three-column table and a popup menu whose shortcuts work anywhere in the form. Choosing a group
 * asks the list functions for fresh rows from the live menu bar and the hotkey choices. Those rows
 * are kept in m_rows and the table is rebuilt from them, so table rows and m_rows match by index.
 * Copy, save and print all read m_rows, not the table cells. Printing and the dialogs go through
 * the Services, so a caller can replace the printer step; a language change refreshes the captions
 * and the current group.
 */
#include "tools/KeyboardHelpForm.h"

#include "app/dialogs/DialogService.h"
#include "app/dialogs/HelpTopics.h"
#include "i18n/LanguageHub.h"
#include "platform/AtomicFile.h"
#include "tools/KeyboardHelpPrint.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ov::tools {

using ov::app::MsgButtons;
using ov::app::MsgIcon;
using ov::app::MsgResult;

namespace {

const char kHelpTopic[] = "keybhlp.htm";

// Sets the printer defaults before the dialog opens so the dialog starts with them; nothing is
// printed when the dialog is cancelled.
void printWithDialog(QWidget *parent, const std::vector<KeyboardHelpRow> &rows, const QStringList &captions,
                     const QFont &font)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpKeyboardHelpPrinter(printer);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() == QDialog::Accepted)
        printKeyboardHelp(printer, rows, captions, font);
}

} // namespace

TKeybHlpBMForm::TKeybHlpBMForm(Services services, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TKeybHlpBMForm"), QStringLiteral("KeybHlpMultiLanguage"),
                     QStringLiteral("Set_HelpKeybForm_Title"), owner),
      m_s(std::move(services))
{
    setObjectName(QStringLiteral("TKeybHlpBMForm"));
    setWindowTitle(QStringLiteral("KeybHlpBMForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetHelpTopic(QLatin1String(kHelpTopic));
    resize(741, 516);
    setMinimumSize(682, 200);
    // An empty print function is replaced by one that opens the print dialog with this form as its
    // parent.
    if (!m_s.print)
        m_s.print = [this](const auto &rows, const QStringList &captions, const QFont &font) {
            printWithDialog(this, rows, captions, font);
        };

    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Hauptgruppe:"), this);
    label->setObjectName(QStringLiteral("KHCmdLabel"));
    top->addWidget(label);
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("KHCmdComboBox"));
    m_groups->setMaxVisibleItems(12);
    m_groups->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_groups->setMinimumContentsLength(18);
    label->setBuddy(m_groups);
    top->addWidget(m_groups);
    // Adds a button to the top row. autoDefault is off so that none of these buttons becomes the
    // dialog's default button when it gets the focus.
    auto button = [this, top](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        top->addWidget(b);
        return b;
    };
    QPushButton *copy = button("KeybHCpyBitBtn", QStringLiteral("Kopieren"));
    QPushButton *copyList = button("KeybHLCpyBitBtn", QStringLiteral("Liste kopieren"));
    QPushButton *save = button("ListSaveBitBtn", QStringLiteral("Speichern"));
    QPushButton *print = button("KeybHPrtBitBtn", QStringLiteral("Liste drucken"));
    m_help = button("KeybHlpBitBtn", QStringLiteral("&Hilfe"));
    // "&Hilfe" needs the manual's pages in the program folder.
    m_help->setEnabled(ov::app::HelpAvailable());
    top->addStretch();
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("KeybHlpImage"));
    // Shows the owner window's icon, or the application icon when there is no owner.
    const QIcon icon = owner ? owner->window()->windowIcon() : QApplication::windowIcon();
    picture->setPixmap(icon.pixmap(32, 32));
    top->addWidget(picture);
    outer->addLayout(top);

    m_list = new QTableWidget(0, 3, this);
    m_list->setObjectName(QStringLiteral("KeybCmdListView"));
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    // Row height is the font's line height plus 6 pixels; the font action below recomputes it the
    // same way.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    // Header clicks are wired to SortByColumn further down.
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 200);
    m_list->setColumnWidth(1, 110);
    m_list->setColumnWidth(2, 400);
    m_list->setWordWrap(false);
    m_list->setTabKeyNavigation(false); // Tab leaves the list for the group box and the buttons
    // The selection stays visible while another control has the focus.
    QPalette pal = m_list->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    m_list->setPalette(pal);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    outer->addWidget(m_list, 1);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("KeybHlpPopupMenu"));
    // Each entry is also added to the form itself with WidgetWithChildrenShortcut. Its shortcut
    // therefore fires while any control of the form has the focus, not only while the popup is
    // open.
    auto entry = [this](const char *name, const QString &caption, const QKeySequence &keys) {
        QAction *a = m_popup->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    QAction *rowCopy = entry("KHRowCopyMenuItem", QStringLiteral("Zeile kopieren"), QKeySequence(QStringLiteral("Ctrl+C")));
    QAction *listCopy = entry("KHListCopyMenuItem", QStringLiteral("Liste kopieren"), QKeySequence(QStringLiteral("Ctrl+Alt+C")));
    listCopy->setVisible(false);
    QAction *listPrint = entry("KHPrintMenuItem", QStringLiteral("Liste drucken"), QKeySequence(QStringLiteral("Ctrl+P")));
    m_popup->addSeparator();
    QAction *help = entry("KHHelpMenuItem", QStringLiteral("Hilfe"), QKeySequence(Qt::Key_F1));
    // Follows the button, so F1 is off whenever the manual's pages are missing.
    help->setEnabled(m_help->isEnabled());
    m_popup->addSeparator();
    QAction *font = entry("KHFontMenuItem", QStringLiteral("Schrift..."), {});
    QAction *saveText = entry("KHSaveMenuItem", QStringLiteral("Tabelle als Text speichern..."),
                              QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    m_popup->addSeparator();
    // Alt+F4 rejects the dialog, the same as closing the window.
    QAction *close = entry("KHCloseMenuItem", QStringLiteral("Tastatur-Hilfe schließen"), QKeySequence(QStringLiteral("Alt+F4")));

    auto showHelp = [] { ov::app::ShowHelpTopic(QLatin1String(kHelpTopic)); };
    connect(copy, &QPushButton::clicked, this, &TKeybHlpBMForm::CopyRow);
    connect(copyList, &QPushButton::clicked, this, &TKeybHlpBMForm::CopyList);
    connect(save, &QPushButton::clicked, this, &TKeybHlpBMForm::SaveList);
    connect(print, &QPushButton::clicked, this, &TKeybHlpBMForm::PrintList);
    connect(m_help, &QPushButton::clicked, this, showHelp);
    connect(rowCopy, &QAction::triggered, this, &TKeybHlpBMForm::CopyRow);
    connect(listPrint, &QAction::triggered, this, &TKeybHlpBMForm::PrintList);
    connect(help, &QAction::triggered, this, showHelp);
    connect(saveText, &QAction::triggered, this, &TKeybHlpBMForm::SaveList);
    connect(close, &QAction::triggered, this, &QDialog::reject);
    // A cancelled font dialog leaves the font alone. A chosen font also resets the default row
    // height to its line height plus 6.
    connect(font, &QAction::triggered, this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, m_list->font(), this);
        if (ok) {
            m_list->setFont(chosen);
            m_list->verticalHeader()->setDefaultSectionSize(QFontMetrics(chosen).height() + 6);
        }
    });
    connect(m_list, &QTableWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->popup(m_list->viewport()->mapToGlobal(at)); });
    // A double-click copies the current row.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { CopyRow(); });
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, &TKeybHlpBMForm::SortByColumn);
    // activated fires only when the user picks an entry, not on setCurrentIndex, so AfterApply
    // below has to call ChooseGroup itself.
    connect(m_groups, &QComboBox::activated, this, &TKeybHlpBMForm::ChooseGroup);

    // Column captions come from message keys; the list is refilled in the new language.
    Language().AfterApply = [this] {
        m_list->setHorizontalHeaderLabels(columnCaptions());
        // If no entry is current yet, the first group is selected before the table is refilled;
        // with an empty combo box only the captions change.
        if (m_groups->count() > 0) {
            if (m_groups->currentIndex() < 0)
                m_groups->setCurrentIndex(0);
            ChooseGroup(m_groups->currentIndex());
        }
    };
    // Registers the form's child controls with the language components, then translates them at
    // once.
    Language().components().addDescendants(this);
    TranslateNow();
}

// Language index 0 is taken as German, which selects the German key names and modifier words.
bool TKeybHlpBMForm::german() const
{
    return ov::i18n::LanguageHub::instance().LanguageIndex() == 0;
}

// Each caption comes from the key KeybCmdListView_Columns[i]_Caption, and an empty text falls back
// to the German caption. The const_cast lets this const method call Language().
QStringList TKeybHlpBMForm::columnCaptions() const
{
    const auto &lang = const_cast<TKeybHlpBMForm *>(this)->Language();
    auto caption = [&lang](int i, const char *fallback) {
        const QString t = lang.GetText(QStringLiteral("KeybCmdListView_Columns[%1]_Caption").arg(i));
        return t.isEmpty() ? QString::fromUtf8(fallback) : t;
    };
    return {caption(0, "Befehl"), caption(1, "Tasten"), caption(2, "Beschreibung")};
}

void TKeybHlpBMForm::ChooseGroup(int group)
{
    // Group 10 closes the window instead of listing rows. Any other number goes to groupRows,
    // which gives no rows for numbers it does not know.
    if (group == 10) {
        reject();
        return;
    }
    // Hotkey rows are rebuilt on each choice, so captions and letters follow the current language
    // and options. The new rows come in menu order.
    m_rows = groupRows(group, m_s.menuBar, hotkeyRows(Language(), m_s.hotkeys, german()), german());
    fillList();
    m_list->setFocus();
}

// Stores the column in m_sortColumn and sorts m_rows in place. The stable sort keeps menu order
// among equal cells before the table is rebuilt.
void TKeybHlpBMForm::SortByColumn(int column)
{
    m_sortColumn = column;
    sortRows(m_rows, m_sortColumn);
    fillList();
}

void TKeybHlpBMForm::fillList()
{
    // Updates are paused so the table repaints once, after all cells are set. clearContents drops
    // the old items before the row count is adapted to m_rows.
    m_list->setUpdatesEnabled(false);
    m_list->clearContents();
    m_list->setRowCount(int(m_rows.size()));
    QFont bold = m_list->font();
    bold.setBold(true);
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const KeyboardHelpRow &row = m_rows[size_t(r)];
        const QString cells[3] = {row.command, row.keys, row.description};
        for (int c = 0; c < 3; ++c) {
            // setItem hands each new item to the table, which owns it from then on.
            auto *item = new QTableWidgetItem(cells[c]);
            // Commands with keys stand out; the system-wide hotkeys in blue as well.
            if (!row.keys.isEmpty())
                item->setFont(bold);
            if (row.hotkey)
                item->setForeground(QColor(0, 0, 255));
            m_list->setItem(r, c, item);
        }
    }
    m_list->setUpdatesEnabled(true);
}

void TKeybHlpBMForm::CopyRow()
{
    const int r = m_list->currentRow();
    // The index check guards the access to m_rows. An empty selection also counts as no row, so
    // both cases show the same notice.
    if (r < 0 || r >= int(m_rows.size()) || m_list->selectedItems().isEmpty()) {
        m_s.dialogs->messageBox(this, {}, Language().GetText(QStringLiteral("showmsg_no_lvline_selected")),
                                MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    if (QClipboard *clipboard = QApplication::clipboard())
        clipboard->setText(rowClipboardText(m_rows[size_t(r)]));
}

void TKeybHlpBMForm::CopyList()
{
    // An empty list gives an empty string, which is not put on the clipboard.
    const QString text = listClipboardText(m_rows);
    if (!text.trimmed().isEmpty())
        if (QClipboard *clipboard = QApplication::clipboard())
            clipboard->setText(text);
}

void TKeybHlpBMForm::SaveList()
{
    ov::app::FileDialogRequest request;
    // An empty translated title falls back to the German one; the dialog offers .txt files only.
    request.title = Language().GetText(QStringLiteral("savedlg_keyboardhlp_title"));
    if (request.title.isEmpty())
        request.title = QStringLiteral("Tabelle speichern unter");
    request.filter = QStringLiteral("Text (*.txt)|*.txt");
    request.defaultSuffix = QStringLiteral("txt");
    const auto answer = m_s.dialogs->saveFile(this, request);
    if (!answer.accepted())
        return;
    QString error;
    // Writes the list as UTF-8 in one atomic step. On failure the error text is shown and nothing
    // else happens.
    if (!ov::platform::writeFileAtomically(answer.file(), listFileText(m_rows).toUtf8(), &error))
        m_s.dialogs->messageBox(this, {}, error, MsgIcon::Error, MsgButtons::Ok);
}

void TKeybHlpBMForm::PrintList()
{
    // Nothing is printed unless the answer is Yes. The rows go out in their current order, with
    // the translated captions and the list's font.
    if (m_s.dialogs->messageBox(this, {}, Language().GetText(QStringLiteral("msgdlg_woult_keyboardhlp_list_print")),
                                MsgIcon::Confirmation, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    m_s.print(m_rows, columnCaptions(), m_list->font());
}

} // namespace ov::tools
