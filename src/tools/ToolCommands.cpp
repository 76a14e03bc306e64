/*
 * Menu commands for comparing two files, splitting and joining files, and showing the keyboard
 * help. Each handler asks for files and folders through the dialog service, calls the matching
 * file routine and reports the outcome or error in a message box. Message texts are looked up by
 * key and fall back to the German text when no translation exists. The split and join dialog flows
 * are public methods; the split form receives this object when it is opened from the menu.
 */
#include "tools/ToolCommands.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogService.h"
#include "i18n/TextSource.h"
#include "tools/FileSplit.h"
#include "tools/FileSplitForm.h"
#include "tools/KeyboardHelpForm.h"

#include <QAction>
#include <QFileInfo>

namespace ov::tools {

using ov::app::FileDialogRequest;
using ov::app::MsgButtons;
using ov::app::MsgIcon;
using ov::app::MsgResult;

namespace {

// Piece size in bytes used when the entered size is not a positive number.
constexpr qint64 kFallbackPieceSize = 500000;
// Filters are given as caption and pattern pairs split by "|".
const QString kAllFiles = QStringLiteral("Alle Dateien (*.*)|*.*");

} // namespace

ToolCommands::ToolCommands(Services services, QObject *parent)
    : QObject(parent), m_s(services), m_commands(std::make_unique<ov::app::CommandSet>(services.parent))
{
    auto &c = *m_commands;
    // Both names get the same compare action with the same hint.
    for (const char *name : {"ScanFileMenuItem", "ScanFile2MenuItem"}) {
        QAction *compare = c.add(name, QStringLiteral("Scannen Date&ien..."));
        ov::app::CommandSet::setHint(compare, QStringLiteral("Vergleicht zwei Dateien auf Gleichheit"));
        connect(compare, &QAction::triggered, this, [this] { CompareFiles(); });
    }
    // The split command carries the Ctrl+Alt+Z shortcut; the other commands have none.
    QAction *split = c.add("SplitMenuItem", QStringLiteral("Splitten/Zusammenführen..."),
                           ov::app::CommandGroup::Always, QKeySequence(QStringLiteral("Ctrl+Alt+Z")));
    ov::app::CommandSet::setHint(split,
                                 QStringLiteral("Splittet beliebig große Dateien in frei definierte kleinere Dateien"));
    connect(split, &QAction::triggered, this, [this] { SplitMenuItemClick(); });
    QAction *keyboard = c.add("KeyboardMenuItem", QStringLiteral("&Tastatur Belegung..."));
    ov::app::CommandSet::setHint(keyboard, QStringLiteral("Tastaturbeschreibung"));
    connect(keyboard, &QAction::triggered, this, [this] { KeyboardMenuItemClick(); });
}

void ToolCommands::KeyboardMenuItemClick()
{
    TKeybHlpBMForm::Services services;
    services.dialogs = m_s.dialogs;
    // Menu bar and hotkeys come from providers called at click time, so the form sees the current
    // state; a missing provider leaves the field at its default.
    services.menuBar = m_s.menuBar ? m_s.menuBar() : nullptr;
    if (m_s.hotkeys)
        services.hotkeys = m_s.hotkeys();
    // The form lives only for this call: ShowModal returns when it closes and the form is
    // destroyed.
    TKeybHlpBMForm form(std::move(services), m_s.parent);
    form.ShowModal();
}

ToolCommands::~ToolCommands() = default;

QString ToolCommands::text(const char *key, const QString &fallback) const
{
    const QString t = m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString();
    return t.isEmpty() ? fallback : t;
}

void ToolCommands::CompareFiles()
{
    FileDialogRequest request;
    request.filter = kAllFiles;
    request.title = text("opendlg_1_title", QStringLiteral("Erste Datei für den Vergleich wählen"));
    const auto first = m_s.dialogs->openFiles(m_s.parent, request);
    if (!first.accepted())
        return;
    request.title = text("opendlg_2_title", QStringLiteral("Zweite Datei für den Vergleich wählen"));
    // The second dialog opens in the folder of the first file.
    request.directory = QFileInfo(first.file()).absolutePath();
    const auto second = m_s.dialogs->openFiles(m_s.parent, request);
    if (!second.accepted())
        return;
    QString error;
    // Failed shows the error text that compareFiles wrote into error.
    switch (compareFiles(first.file(), second.file(), &error)) {
    case CompareResult::Identical:
        m_s.dialogs->messageBox(m_s.parent, {}, text("showmsg_file_ident", QStringLiteral("Die beiden Dateien sind identisch.")),
                                MsgIcon::Information, MsgButtons::Ok);
        break;
    case CompareResult::Different:
        m_s.dialogs->messageBox(m_s.parent, {},
                                text("showmsg_file_not_ident", QStringLiteral("Die beiden Dateien sind verschieden.")),
                                MsgIcon::Information, MsgButtons::Ok);
        break;
    case CompareResult::Failed:
        m_s.dialogs->messageBox(m_s.parent, {}, error, MsgIcon::Error, MsgButtons::Ok);
        break;
    }
}

void ToolCommands::SplitMenuItemClick()
{
    TFileSplitBMForm form(this, m_s.parent);
    form.ShowModal();
}

void ToolCommands::SplitWithDialogs(const QString &sizeText, QString *usedSize)
{
    bool ok = false;
    // " 1024 " gives 1024; "1k", "0", "-5" or an empty text give 500000. usedSize tells the caller
    // which size applied, in the fallback case "500000".
    qint64 pieceSize = sizeText.trimmed().toLongLong(&ok);
    *usedSize = sizeText;
    if (!ok || pieceSize <= 0) {
        pieceSize = kFallbackPieceSize;
        *usedSize = QString::number(kFallbackPieceSize);
        m_s.dialogs->messageBox(
            m_s.parent, {},
            text("showmsg_split_size_fallback",
                 QStringLiteral("Bytewert konnte nicht konvertiert werden, Programm setzt nun 500000 Byte pro Datei vorraus!")),
            MsgIcon::Information, MsgButtons::Ok);
    }
    FileDialogRequest request;
    // A second filter for the *.001 pieces is offered next to all files.
    request.filter = kAllFiles + QStringLiteral("|Split One Datei (*.001)|*.001");
    request.title = text("opendlg_filesplit_split", QStringLiteral("Datei zum Splitten wählen"));
    const auto source = m_s.dialogs->openFiles(m_s.parent, request);
    if (!source.accepted())
        return;
    const QString folder = m_s.dialogs->chooseFolder(
        m_s.parent, text("select_outputdir_choice", QStringLiteral("Ausgabeverzeichnis wählen")),
        QFileInfo(source.file()).absolutePath());
    if (folder.isEmpty())
        return; // a cancelled folder choice ends here
    // All pieces that would be overwritten are found first and confirmed with one question;
    // answering No ends before anything is written.
    const QStringList existing = existingSplitPieces(source.file(), folder, pieceSize);
    bool overwrite = false;
    if (!existing.isEmpty()) {
        const QString question =
            text("msgdlg_split_replace_pieces", QStringLiteral("Es gibt schon %1 Teilstück(e), z. B. %2. Ersetzen?"))
                .arg(existing.size())
                .arg(existing.first());
        if (m_s.dialogs->messageBox(m_s.parent, {}, question, MsgIcon::Confirmation, MsgButtons::YesNo)
            != MsgResult::Yes)
            return;
        overwrite = true;
    }
    SplitResult result;
    QString error;
    // Success is silent; only a failure shows the error text.
    if (!splitFile(source.file(), folder, pieceSize, overwrite, &result, &error))
        m_s.dialogs->messageBox(m_s.parent, {}, error, MsgIcon::Error, MsgButtons::Ok);
}

void ToolCommands::JoinWithDialogs()
{
    FileDialogRequest request;
    request.filter = kAllFiles + QStringLiteral("|Split One Datei (*.001)|*.001");
    request.filterIndex = 2;
    request.title = text("opendlg_filesplit_desplit", QStringLiteral("Erstes Teilstück (*.001) zum Zusammenführen wählen"));
    const auto piece = m_s.dialogs->openFiles(m_s.parent, request);
    if (!piece.accepted())
        return;
    const QString folder = m_s.dialogs->chooseFolder(
        m_s.parent, text("select_outputdir_choice", QStringLiteral("Ausgabeverzeichnis wählen")),
        QFileInfo(piece.file()).absolutePath());
    if (folder.isEmpty())
        return;
    const auto extension = m_s.dialogs->inputText(
        m_s.parent, text("inputdlg_join_ext_title", QStringLiteral("Dateierweiterung eingeben")),
        text("inputdlg_join_ext_prompt", QStringLiteral("Ursprüngliche Dateierweiterung eingeben (z. B. dll):")),
        QStringLiteral("exe"));
    // A cancelled input gives no value and ends the join.
    if (!extension)
        return;
    // ".dll", "dll" and " .dll " all become "dll", so the extension is passed without its dot.
    const QString ext = extension->trimmed().startsWith(QLatin1Char('.')) ? extension->trimmed().mid(1)
                                                                            : extension->trimmed();
    // The output path is worked out before joining, so an existing file can be confirmed before
    // anything is written.
    const QString output = joinOutputPath(piece.file(), folder, ext);
    bool overwrite = false;
    if (QFileInfo::exists(output)) {
        const QString question =
            text("msgdlg_join_replace_output", QStringLiteral("%1 gibt es schon. Ersetzen?")).arg(output);
        if (m_s.dialogs->messageBox(m_s.parent, {}, question, MsgIcon::Confirmation, MsgButtons::YesNo)
            != MsgResult::Yes)
            return;
        overwrite = true;
    }
    JoinResult result;
    QString error;
    if (!joinPieces(piece.file(), folder, ext, overwrite, &result, &error)) {
        m_s.dialogs->messageBox(m_s.parent, {}, error, MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    // Warnings from a successful join are shown together, one per line.
    if (!result.warnings.isEmpty())
        m_s.dialogs->messageBox(m_s.parent, {}, result.warnings.join(QLatin1Char('\n')), MsgIcon::Warning,
                                MsgButtons::Ok);
}

} // namespace ov::tools
