#pragma once

#include "formats/Graphic.h"

#include <QObject>
#include <QString>

#include <memory>

namespace ov::document {

// The current document: at most one picture (a graphic of one of the format classes), the
// file it belongs to, its format label and the one-level undo copy. "No picture" and an
// empty 0 x 0 bitmap are different states: the first has no graphic at all.
class TDocument : public QObject
{
    Q_OBJECT
public:
    explicit TDocument(QObject *parent = nullptr);
    ~TDocument() override;

    bool hasPicture() const { return m_graphic != nullptr; }
    const ov::formats::Graphic *graphic() const { return m_graphic.get(); }
    ov::formats::Graphic *graphic() { return m_graphic.get(); }
    // Only exactly a plain bitmap is editable (not a subclass, not another format).
    bool isEditable() const;
    bool isBitmap() const { return m_graphic && m_graphic->isBitmap(); }
    // The picture as pixels for display and the clipboard; null without a picture.
    QImage image() const;

    void setGraphic(std::unique_ptr<ov::formats::Graphic> graphic);
    void setBitmap(const QImage &image); // a plain bitmap from pixels (captures, paste)
    // An edit of the current picture (pixel operations, crops, annotations): the same as
    // setGraphic, but the picture counts as the same picture changed, not a new one.
    void setEditedGraphic(std::unique_ptr<ov::formats::Graphic> graphic);
    // The last change of the picture was an edit or an undo, not a new picture.
    bool lastChangeWasEdit() const { return m_lastChangeWasEdit; }
    void clear();
    // Counts every new picture and every change of its pixels; a copy taken at one count
    // belongs to the picture only while the count is the same.
    quint64 revision() const { return m_revision; }

    QString DocFileName;
    bool DocHasFile = false;
    QString formatLabel() const { return m_label; }
    void setFormatLabel(const QString &label);

    // Copies the picture into the undo bitmap and enables undo. When the copy cannot be
    // taken, undo is disabled rather than left pointing at an older picture.
    void TakeUndoCopy();
    bool undoAvailable() const { return m_undoAvailable; }
    // Puts the undo bitmap back as the picture and disables undo; false when not available.
    bool Undo();
    const ov::formats::Bitmap *undoBitmap() const { return m_undo.get(); }

signals:
    void pictureChanged();
    void stateChanged(); // label, file name or undo availability
    void undoAvailableChanged(bool available);

private:
    void setUndoAvailable(bool on);

    std::unique_ptr<ov::formats::Graphic> m_graphic;
    std::unique_ptr<ov::formats::Bitmap> m_undo;
    bool m_undoAvailable = false;
    quint64 m_revision = 0;
    bool m_lastChangeWasEdit = false;
    QString m_label = QStringLiteral("- - -");
};

} // namespace ov::document
