/*
 * A small always-on-top tool window that shows a colour swatch next to a read-only code text. It
 * is centred on the main window when built. It can be dragged by its own client area: a press
 * records where inside the window it happened, and each move with the left button held puts the
 * window back under the pointer at that offset, snapped to the main window's frame.
 */
#include "document/ColViewForm.h"

#include "document/DocumentRules.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>

namespace ov::document {

TColViewForm::TColViewForm(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint), m_main(mainWindow)
{
    setObjectName(QStringLiteral("TColViewForm"));
    setWindowTitle(QStringLiteral("Farbanzeige"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(2);
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("ColViewPanel"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panel->setFixedSize(67, 22);
    m_panel->setAutoFillBackground(true);
    m_memo = new QLineEdit(this);
    m_memo->setObjectName(QStringLiteral("ColCodeMemo"));
    m_memo->setReadOnly(true);
    m_memo->setAlignment(Qt::AlignCenter);
    m_memo->setFixedSize(88, 22);
    row->addWidget(m_panel);
    row->addWidget(m_memo);
    setFixedSize(158, 24);
    // Subtracting the window's own centre from the main window's centre makes the two centres
    // meet.
    if (m_main)
        move(m_main->geometry().center() - rect().center());
    // The frame and the line edit already exist here, so the translator can reach them when the
    // current language is applied.
    m_lang.components().addDescendants(this);
    m_lang.ApplyCurrentLanguage();
}

void TColViewForm::showColour(const QColor &colour, const QString &code)
{
    // The panel fills its background from the palette's Window role, so recolouring that role
    // recolours the swatch.
    QPalette pal = m_panel->palette();
    pal.setColor(QPalette::Window, colour);
    m_panel->setPalette(pal);
    m_memo->setText(code);
}

QString TColViewForm::code() const
{
    return m_memo->text();
}

void TColViewForm::mousePressEvent(QMouseEvent *event)
{
    // Offset of the press inside the window, kept for the drag.
    m_pressOffset = event->position().toPoint();
}

void TColViewForm::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Example: a press at (10, 5) and the pointer now at global (300, 200) puts the window's
    // corner at (290, 195).
    const QPoint wanted = event->globalPosition().toPoint() - m_pressOffset;
    move(m_main ? ov::document::SnapToMainWindow(wanted, frameGeometry().size(), m_main->frameGeometry()) : wanted);
}

} // namespace ov::document
