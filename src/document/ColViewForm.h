#pragma once

#include <QColor>
#include <QWidget>

#include "i18n/WindowTranslator.h"

class QFrame;
class QLineEdit;

namespace ov::document {

// "Farbanzeige": the colour under the mouse and its code, always on top; it snaps to the
// main window's edges while dragged.
class TColViewForm : public QWidget
{
    Q_OBJECT
public:
    explicit TColViewForm(QWidget *mainWindow);
    void showColour(const QColor &colour, const QString &code);
    QString code() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QWidget *m_main;
    QFrame *m_panel;
    QLineEdit *m_memo;
    QPoint m_pressOffset;
    ov::i18n::WindowTranslator m_lang{this, QStringLiteral("ColViewMultiLanguage"), QStringLiteral("Set_ColViewForm_Title")};
};

} // namespace ov::document
