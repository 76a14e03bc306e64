#pragma once

#include <QImage>
#include <QWidget>

class QCheckBox;
class QLabel;
class QScrollArea;

namespace ov::batch {

// A small preview of one picture file, shown beside the batch windows (not modal). With
// "Fenstergröße anpassen" ticked the window takes the picture's size, within the screen.
class TPreviewForm : public QWidget
{
    Q_OBJECT
public:
    TPreviewForm(const QString &file, const QString &caption, const QString &adjustCaption, QWidget *owner = nullptr);
    QCheckBox *AdjustCheckBox;
    bool loaded() const { return !m_picture.isNull(); }

private:
    void fit();
    QImage m_picture;
    QLabel *m_view;
    QScrollArea *m_scroll;
};

// Opens the preview on a file; the window deletes itself when closed.
void ShowPreview(const QString &file, const QString &caption, const QString &adjustCaption, QWidget *owner);

} // namespace ov::batch
