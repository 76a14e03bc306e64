/*
 * Builds the floating AVI bar: three flat tool buttons, each fired either by a click or by a
 * Ctrl+Shift shortcut, both emitting the same signal. The window filters mouse events for itself
 * and for each button. This lets a left-button drag starting anywhere on the bar move it, snapped
 * by snapAviBar against the main-window rectangle captured when the button went down. Closing
 * deletes the window and emits closed once.
 */
#include "video/SaveAviEdtForm.h"

#include "video/AviBarSnap.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

namespace ov::video {

TSaveAviEdtForm::TSaveAviEdtForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TSaveAviEdtForm"));
    setWindowTitle(QStringLiteral("Aktuelles AVI sichern"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    const auto button = [&](QToolButton *&b, const char *name, const char *caption) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(caption));
        b->setAutoRaise(true); // flat
        // Filtering each button lets a drag that starts on a button move the whole bar.
        b->installEventFilter(this);
        row->addWidget(b);
    };
    button(SAEdtSpeedButton, "SAEdtSpeedButton", "AVI-Bitmap sichern (STRG+SHIFT+A)");
    button(RetRecSpeedButton, "RetRecSpeedButton", "Recorder (STRG+SHIFT+R)");
    button(AviCreateSpeedButton, "AviCreateSpeedButton", "AVI erzeugen... (STRG+SHIFT+C)");
    connect(SAEdtSpeedButton, &QToolButton::clicked, this, &TSaveAviEdtForm::saveBackPressed);
    connect(RetRecSpeedButton, &QToolButton::clicked, this, &TSaveAviEdtForm::recorderPressed);
    connect(AviCreateSpeedButton, &QToolButton::clicked, this, &TSaveAviEdtForm::compilePressed);
    installEventFilter(this);
    m_lang.components().addDescendants(this);
    m_lang.ApplyCurrentLanguage();
}

void TSaveAviEdtForm::keyPressEvent(QKeyEvent *event)
{
    // The modifiers must be exactly Ctrl+Shift; adding Alt, for example, passes the key on.
    if (event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        switch (event->key()) {
        case Qt::Key_A: emit saveBackPressed(); return;
        case Qt::Key_R: emit recorderPressed(); return;
        case Qt::Key_C: emit compilePressed(); return;
        default: break;
        }
    }
    QWidget::keyPressEvent(event);
}

bool TSaveAviEdtForm::eventFilter(QObject *watched, QEvent *event)
{
    // A left-button drag on the bar or a button moves the bar; a click stays a click.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() == Qt::LeftButton) {
            // The grip is the cursor's offset from the frame's corner: a cursor at (300,210) on a
            // frame at (200,200) gives (100,10).
            m_grip = m->globalPosition().toPoint() - frameGeometry().topLeft();
            // The main-window rectangle is read once per press, not on every move.
            m_mainWindow = mainWindowRect ? mainWindowRect() : std::nullopt;
            m_dragging = false;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (!(m->buttons() & Qt::LeftButton))
            break;
        const QPoint proposed = m->globalPosition().toPoint() - m_grip;
        // Under 4 pixels of Manhattan distance is not yet a drag: 2 right and 1 down sums to 3 and
        // stays a click.
        if (!m_dragging && (proposed - frameGeometry().topLeft()).manhattanLength() < 4)
            break;
        m_dragging = true;
        // The proposed rectangle keeps the frame's size; snapAviBar chooses the final top-left.
        move(snapAviBar(QRect(proposed, frameGeometry().size()), m_mainWindow));
        // Consuming the move keeps the button from treating the drag as its own.
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            if (auto *b = qobject_cast<QToolButton *>(watched))
                b->setDown(false);
            // The button is released by hand because it never sees this release, so no clicked
            // signal follows the drag.
            return true; // the end of a drag is no click
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TSaveAviEdtForm::closeEvent(QCloseEvent *event)
{
    // The flag makes sure closed is emitted only once, however many times the window is closed.
    if (!m_closedReported) {
        m_closedReported = true;
        emit closed();
    }
    QWidget::closeEvent(event);
}

} // namespace ov::video
