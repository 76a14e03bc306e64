/*
 * Holds the one current picture and its one-level undo bitmap, and announces each change by
 * signal. Every path that replaces the graphic (setGraphic, setEditedGraphic, clear, Undo) bumps
 * the revision and emits pictureChanged; they differ only in whether the change counts as an edit.
 * TakeUndoCopy has to run before an edit for that edit to be undoable.
 */
#include "document/Document.h"

#include "formats/Conversion.h"

namespace ov::document {

TDocument::TDocument(QObject *parent) : QObject(parent)
{
}

TDocument::~TDocument() = default;

bool TDocument::isEditable() const
{
    // The cast also accepts subclasses of Bitmap, so isPlainBitmap is what narrows the answer to
    // the plain type.
    auto *bitmap = dynamic_cast<const ov::formats::Bitmap *>(m_graphic.get());
    return bitmap && bitmap->isPlainBitmap();
}

QImage TDocument::image() const
{
    return m_graphic ? m_graphic->toImage() : QImage();
}

void TDocument::setGraphic(std::unique_ptr<ov::formats::Graphic> graphic)
{
    // A new picture is not an edit, so the flag is reset before listeners of pictureChanged read
    // it.
    m_lastChangeWasEdit = false;
    m_graphic = std::move(graphic);
    ++m_revision;
    emit pictureChanged();
}

void TDocument::setBitmap(const QImage &image)
{
    setGraphic(std::make_unique<ov::formats::Bitmap>(image));
}

void TDocument::setEditedGraphic(std::unique_ptr<ov::formats::Graphic> graphic)
{
    m_graphic = std::move(graphic);
    m_lastChangeWasEdit = true;
    ++m_revision;
    emit pictureChanged();
}

void TDocument::clear()
{
    m_lastChangeWasEdit = false;
    m_graphic.reset();
    ++m_revision;
    emit pictureChanged();
}

void TDocument::setFormatLabel(const QString &label)
{
    if (m_label == label)
        return;
    m_label = label;
    emit stateChanged();
}

void TDocument::setUndoAvailable(bool on)
{
    if (m_undoAvailable == on)
        return;
    m_undoAvailable = on;
    emit undoAvailableChanged(on);
    emit stateChanged();
}

void TDocument::TakeUndoCopy()
{
    if (!m_graphic)
        return;
    // A bitmap rendering of whatever the picture is; the pixels are shared until changed.
    auto copy = std::make_unique<ov::formats::Bitmap>(ov::formats::conversionBitmap(*m_graphic));
    // A null image from a non-empty graphic means the rendering failed; an empty graphic renders
    // to a null image and is still kept as the undo copy.
    if (copy->image().isNull() && !m_graphic->isEmpty()) {
        m_undo.reset();
        setUndoAvailable(false);
        return;
    }
    m_undo = std::move(copy);
    setUndoAvailable(true);
}

bool TDocument::Undo()
{
    if (!m_undoAvailable || !m_undo)
        return false;
    // The undo bitmap is copied, not moved, yet undo is disabled right after, so a second Undo
    // returns false until the next TakeUndoCopy.
    m_graphic = std::make_unique<ov::formats::Bitmap>(*m_undo);
    m_lastChangeWasEdit = true;
    setUndoAvailable(false);
    ++m_revision;
    emit pictureChanged();
    return true;
}

} // namespace ov::document
