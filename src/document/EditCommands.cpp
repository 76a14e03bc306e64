/*
 * Builds the "Bearbeiten" actions undo, cut, copy and paste plus a disabled placeholder, and runs
 * them on the shared TDocument. Undo and paste follow their enabled state through signals from the
 * document and the clipboard, so nothing polls. Cut and paste take an undo copy before replacing
 * the picture.
 */
#include "document/EditCommands.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogService.h"
#include "document/ClipboardPicture.h"
#include "document/Document.h"
#include "document/DocumentRules.h"
#include "document/PictureView.h"
#include "formats/FormatTable.h"
#include "formats/Graphic.h"
#include "i18n/TextSource.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ov::document {

using ov::app::CommandGroup;
using ov::app::CommandSet;
using ov::app::MsgButtons;
using ov::app::MsgIcon;

EditCommands::EditCommands(Services services, QObject *parent) : QObject(parent), m_s(std::move(services))
{
    buildCommands();
}

EditCommands::~EditCommands() = default;

void EditCommands::buildCommands()
{
    m_commands = std::make_unique<CommandSet>(m_s.parent);
    CommandSet &c = *m_commands;
    QAction *undo = c.add("UndoMenuItem", QStringLiteral("&Rückgängig"), CommandGroup::Always,
                          QKeySequence(QStringLiteral("Ctrl+Z")));
    // Set once from the current state; the connection below keeps it in step afterwards.
    undo->setEnabled(m_s.document->undoAvailable());
    connect(undo, &QAction::triggered, this, [this] { m_s.document->Undo(); });
    connect(m_s.document, &TDocument::undoAvailableChanged, undo, &QAction::setEnabled);

    connect(c.add("CutMenuItem", QStringLiteral("&Ausschneiden"), CommandGroup::File, QKeySequence(QStringLiteral("Ctrl+X"))),
            &QAction::triggered, this, &EditCommands::Cut);
    connect(c.add("CopyMenuItem", QStringLiteral("&Kopieren"), CommandGroup::File, QKeySequence(QStringLiteral("Ctrl+C"))),
            &QAction::triggered, this, &EditCommands::Copy);
    connect(c.add("PasteMenuItem", QStringLiteral("&Einfügen"), CommandGroup::Always, QKeySequence(QStringLiteral("Ctrl+V"))),
            &QAction::triggered, this, &EditCommands::Paste);
    // Paste is offered while the clipboard holds a picture; told by the clipboard itself.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &EditCommands::updatePaste);
    // Called once directly, since dataChanged fires only on later clipboard changes.
    updatePaste();

    // Announced, never built: it stays in the menu, always disabled.
    QAction *watermark = c.add("WaterMenuItem", QStringLiteral("Wasserzeichen..."));
    CommandSet::setHint(watermark, QStringLiteral("Nicht implementiert"));
    watermark->setEnabled(false);
}

void EditCommands::updatePaste()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    m_commands->find(QStringLiteral("PasteMenuItem"))->setEnabled(mime && mime->hasImage());
}

void EditCommands::Cut()
{
    TDocument &doc = *m_s.document;
    if (!doc.hasPicture())
        return;
    // Taken before clear: afterwards there is no graphic and TakeUndoCopy would return without
    // copying.
    doc.TakeUndoCopy();
    QGuiApplication::clipboard()->setMimeData(new ClipboardPicture(doc.image()));
    // clear emits pictureChanged before the file flag, label and status are reset below.
    doc.clear();
    doc.DocHasFile = false; // the name stays
    doc.setFormatLabel(kNoDocumentLabel);
    if (m_s.setStatusText)
        m_s.setStatusText(4, QStringLiteral("X: 0  Y: 0"));
    if (m_s.view)
        m_s.view->setMode(PictureView::Mode::Normal);
}

void EditCommands::Copy()
{
    if (m_s.document->hasPicture())
        QGuiApplication::clipboard()->setMimeData(new ClipboardPicture(m_s.document->image()));
}

void EditCommands::Paste()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasImage())
        return;
    // Outside data: decoded by our own bounded readers where the clipboard offers a file format.
    QImage image;
    // Tried in this order and the first format that decodes wins; one that fails moves on to the
    // next.
    for (const auto &[mimeType, ext] : {std::pair{"image/png", ".png"}, std::pair{"image/bmp", ".bmp"},
                                         std::pair{"image/jpeg", ".jpg"}, std::pair{"image/gif", ".gif"}}) {
        if (!mime->hasFormat(QLatin1String(mimeType)))
            continue;
        QString error;
        if (auto g = ov::formats::decodeGraphic(mime->data(QLatin1String(mimeType)), QLatin1String(ext), &error)) {
            image = g->toImage();
            break;
        }
    }
    // Also reached when the clipboard offers its image only in formats outside this list.
    if (image.isNull()) {
        const QString text = m_s.texts ? m_s.texts->GetText(QStringLiteral("showmsg_except_prob_with_clpbrd")) : QString();
        m_s.dialogs->messageBox(m_s.parent, QString(), text, MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    TDocument &doc = *m_s.document;
    // With no current picture nothing is copied and undo keeps its earlier state.
    doc.TakeUndoCopy();
    doc.setBitmap(image);
    // A pasted picture belongs to no file; the temporary label makes a click on it offer saving.
    doc.DocHasFile = false;
    doc.DocFileName.clear();
    doc.setFormatLabel(kTempBitmapLabel);
}

} // namespace ov::document
