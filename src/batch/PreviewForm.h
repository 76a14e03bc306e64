#pragma once

#include <QImage>
#include <QWidget>

class QCheckBox;
class QLabel;
class QScrollArea;

namespace ov::batch {

// A small preview of one picture file, shown beside the batch windows (not modal): a caption
// line with the file's name, the picture, "Stretchen" to fill the window with it and
// "Fenstergröße anpassen" (ticked) to give the window the picture's size, within the screen.
class TPreviewForm : public QWidget
{
    Q_OBJECT
public:
    struct Texts
    {
        QString title;       // caption_prev
        QString fileCaption; // caption_file, put before the file's name
        QString adjust;      // "Fenstergröße &anpassen"
        QString stretch;     // "&Stretchen"
    };
    TPreviewForm(const QString &file, const Texts &texts, QWidget *owner = nullptr);
    QCheckBox *WinDimCheckBox;
    QCheckBox *StretchCheckBox;
    bool loaded() const { return !m_picture.isNull(); }

private:
    void fit();
    void showScaled();
    void resizeEvent(QResizeEvent *event) override;
    QImage m_picture;
    QLabel *m_view;
    QScrollArea *m_scroll;
};

// Opens the preview on a file; the window deletes itself when closed.
void ShowPreview(const QString &file, const TPreviewForm::Texts &texts, QWidget *owner);

} // namespace ov::batch
