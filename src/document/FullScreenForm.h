#pragma once

#include "i18n/WindowTranslator.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace ov::document {

class PictureView;

// "Ganzer Bildschirm": the picture centred on the whole screen. Its context menu closes it
// or changes the background colour; unless the user turned it off, a small always-on-top
// window with one button in the top right corner closes it too, as does Escape.
class TFullScreenForm : public QWidget
{
    Q_OBJECT
public:
    TFullScreenForm(const QImage &picture, bool transparent, bool closeButton);
    ~TFullScreenForm() override;

    PictureView *view() const { return m_view; }
    QWidget *closeButtonWindow() const { return m_closeWindow; }
    void setBackground(const QColor &colour);

protected:
    void showEvent(QShowEvent *event) override;

private:
    PictureView *m_view;
    QPointer<QWidget> m_closeWindow;
    ov::i18n::WindowTranslator m_lang{this, QStringLiteral("FullScreenMultiLanguage")};
};

} // namespace ov::document
