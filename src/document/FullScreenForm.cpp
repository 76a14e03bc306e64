/*
 * Shows one picture in a frameless top-level window that deletes itself when closed, centred in a
 * PictureView on a black background. Escape, a context-menu entry and an optional small close
 * window all close it; the context menu can also choose another background colour. The close
 * window is built hidden in the constructor and is placed and shown only in showEvent, once the
 * form's screen is known. m_lang registers the widgets for translation and sets the close button's
 * tooltip after each language apply.
 */
#include "document/FullScreenForm.h"

#include "document/PictureView.h"

#include <QAction>
#include <QColorDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ov::document {

TFullScreenForm::TFullScreenForm(const QImage &picture, bool transparent, bool closeButton)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TFullScreenForm"));
    // The form frees itself on close, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new PictureView(this);
    m_view->setObjectName(QStringLiteral("FSScrollBox"));
    m_view->setMode(PictureView::Mode::Centred);
    m_view->setPicture(picture);
    m_view->setTransparent(transparent);
    layout->addWidget(m_view);
    setBackground(Qt::black);

    auto *close = new QAction(this);
    close->setShortcut(Qt::Key_Escape);
    connect(close, &QAction::triggered, this, &QWidget::close);
    // The action is added to the form itself, so Escape works without any menu or button.
    addAction(close);

    // The context menu: close, or another background colour.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ViewPopupMenu"));
    QAction *closeEntry = menu->addAction(QStringLiteral("&Schließen"));
    closeEntry->setObjectName(QStringLiteral("CloseFSMenuItem"));
    connect(closeEntry, &QAction::triggered, this, &QWidget::close);
    menu->addSeparator();
    QAction *colour = menu->addAction(QStringLiteral("&Hintergrundfarbe..."));
    colour->setObjectName(QStringLiteral("BackColFSMenuItem"));
    connect(colour, &QAction::triggered, this, [this] {
        // The dialog opens with the current viewport colour; a cancelled dialog returns an invalid
        // colour, and the background then stays as it was.
        const QColor chosen = QColorDialog::getColor(m_view->viewport()->palette().color(QPalette::Window), this);
        if (chosen.isValid())
            setBackground(chosen);
    });
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in m_view's coordinates, so it is mapped from m_view to global
    // coordinates for popup.
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(m_view->mapToGlobal(at)); });

    if (closeButton) {
        // A tool window that is a child of the form and stays on top. CustomizeWindowHint with
        // only WindowTitleHint gives it a title bar without the default window buttons.
        auto *window = new QWidget(this, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        window->setObjectName(QStringLiteral("TNotFSForm"));
        window->setWindowTitle(QStringLiteral("Schließen"));
        auto *button = new QToolButton(window);
        button->setObjectName(QStringLiteral("NotFSButton"));
        button->setAutoRaise(true);
        button->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        button->setIconSize(QSize(24, 24));
        button->setFixedSize(37, 37);
        window->setFixedSize(37, 37);
        connect(button, &QToolButton::clicked, this, &QWidget::close);
        m_closeWindow = window;
    }
    m_lang.components().addDescendants(this);
    // AfterApply is set before ApplyCurrentLanguage, so the first apply already sets the tooltip.
    m_lang.AfterApply = [this] {
        if (!m_closeWindow)
            return;
        const QString hint = m_lang.GetText(QStringLiteral("set_notfsform_button_hint"));
        if (auto *button = m_closeWindow->findChild<QToolButton *>())
            button->setToolTip(hint);
    };
    m_lang.ApplyCurrentLanguage();
}

TFullScreenForm::~TFullScreenForm() = default;

void TFullScreenForm::setBackground(const QColor &colour)
{
    QPalette pal = m_view->viewport()->palette();
    pal.setColor(QPalette::Window, colour);
    m_view->viewport()->setPalette(pal);
    // Without auto-fill the viewport would not paint the Window role, and the chosen colour would
    // not show.
    m_view->viewport()->setAutoFillBackground(true);
}

void TFullScreenForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_closeWindow) {
        // With no screen, a 1024 x 768 area is assumed. The window goes to the top right corner:
        // on a screen whose right edge is at 1919, a frame 37 wide gives x = 1883.
        const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
        m_closeWindow->move(screen.right() + 1 - m_closeWindow->frameGeometry().width(), screen.top());
        m_closeWindow->show();
    }
}

} // namespace ov::document
