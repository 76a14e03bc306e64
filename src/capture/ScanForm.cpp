#include "capture/ScanForm.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace ov::capture {

namespace {

constexpr Qt::WindowFlags kFloating =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;

} // namespace

// ---- loupe --------------------------------------------------------------------------

TPrevKoordForm::TPrevKoordForm() : QWidget(nullptr, kFloating)
{
    setObjectName(QStringLiteral("TPrevKoordForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(176, 225);
    m_picture = QImage(172, 172, QImage::Format_RGB32);
    m_picture.fill(Qt::black);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 176, 2, 2);
    layout->setSpacing(1);
    const char *names[] = {"XAlignEdit", "YAlignEdit", "WAlignEdit", "HAlignEdit"};
    const char *texts[] = {"X = ", "Y = ", "W = ", "H = "};
    for (int i = 0; i < 4; ++i) {
        m_fields[i] = new QLineEdit(QString::fromLatin1(texts[i]), this);
        m_fields[i]->setObjectName(QLatin1String(names[i]));
        m_fields[i]->setReadOnly(true);
        m_fields[i]->setAlignment(Qt::AlignCenter);
        m_fields[i]->setFocusPolicy(Qt::NoFocus);
        // Four lines share the 47 pixels below the picture: frameless, with a font that fits.
        m_fields[i]->setFrame(false);
        m_fields[i]->setTextMargins(0, 0, 0, 0);
        m_fields[i]->setFixedHeight(11);
        QFont small = m_fields[i]->font();
        small.setPixelSize(10);
        m_fields[i]->setFont(small);
        m_fields[i]->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; border: 1px solid #c0c0c0; }"));
        QPalette pal = m_fields[i]->palette();
        pal.setColor(QPalette::Text, Qt::blue);
        m_fields[i]->setPalette(pal);
        layout->addWidget(m_fields[i]);
    }
}

QString TPrevKoordForm::fieldText(int index) const
{
    return index >= 0 && index < 4 ? m_fields[index]->text() : QString();
}

void TPrevKoordForm::showMagnified(const QImage &source, const QRect &square, const QPoint &cursor, const QPoint &start)
{
    m_picture.fill(Qt::black);
    {
        QPainter p(&m_picture);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(0, 0, 172, 172), source, square);
    }
    m_fields[0]->setText(QStringLiteral("X = %1").arg(cursor.x()));
    m_fields[1]->setText(QStringLiteral("Y = %1").arg(cursor.y()));
    m_fields[2]->setText(QStringLiteral("W = %1").arg(std::abs(cursor.x() - start.x())));
    m_fields[3]->setText(QStringLiteral("H = %1").arg(std::abs(cursor.y() - start.y())));
    update(QRect(2, 2, 172, 172));
}

void TPrevKoordForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.drawImage(2, 2, m_picture);
    p.setPen(QColor(60, 60, 60));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- overlay ------------------------------------------------------------------------

TScanForm::TScanForm() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TScanForm"));
    setAttribute(Qt::WA_OpaquePaintEvent); // the snapshot covers everything: no erasing, no flicker
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

TScanForm::~TScanForm()
{
    delete m_loupe;
    delete m_hint;
}

void TScanForm::open(const QImage &snapshot, const QRect &screen, const OverlaySettings &settings)
{
    m_snapshot = snapshot;
    m_screen = screen;
    m_settings = settings;
    m_settings.loupeFactor = qBound(1, settings.loupeFactor, 10);
    m_cross = QPoint(-1, -1);
    m_selecting = m_keyboardSelection = m_objectMode = false;
    m_start = m_current = QPoint();
    setCursor(settings.shape == ScanShape::Object ? Qt::PointingHandCursor : Qt::CrossCursor);
    setGeometry(screen);
    if (!m_hint)
        m_hint = new ov::app::TCoordHint;
    m_hint->restart();
    show();
    raise();
    activateWindow();
    setFocus();
    grabKeyboard();
    grabMouse();
    update();
}

QPen TScanForm::figurePen() const
{
    QPen pen(Qt::white, 1 + qBound(0, m_settings.lineStrength, 2));
    pen.setStyle(m_settings.solidLine ? Qt::SolidLine : Qt::DotLine);
    return pen;
}

QRect TScanForm::figureBounds(const QPoint &start, const QPoint &current) const
{
    const int margin = 4 + m_settings.lineStrength;
    return QRect(start, current).normalized().adjusted(-margin, -margin, margin, margin);
}

void TScanForm::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Only the changed strips: the bounding rectangle of two cross lines is the screen.
    for (const QRect &r : event->region())
        p.drawImage(r.topLeft(), m_snapshot, r);
    // The marks invert what lies under them, like the classic rubber band.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    if (m_settings.crossLines && m_selecting && !m_objectMode && m_cross.x() >= 0) {
        p.setPen(QPen(Qt::white, 1)); // inverted, so the lines show on every colour
        p.drawLine(0, m_cross.y(), width(), m_cross.y());
        p.drawLine(m_cross.x(), 0, m_cross.x(), height());
    }
    if (m_selecting && !m_objectMode) {
        p.setPen(figurePen());
        p.setBrush(m_settings.filled ? QBrush(QColor(90, 90, 90)) : Qt::NoBrush);
        p.drawPath(rubberFigure(m_settings.shape, m_start, m_current));
    }
}

void TScanForm::beginSelection(const QPoint &pos)
{
    m_start = m_current = pos;
    m_selecting = true;
    m_objectMode = m_settings.shape == ScanShape::Object;
    m_cross = pos;
    if (m_settings.loupe && !m_objectMode) {
        if (!m_loupe)
            m_loupe = new TPrevKoordForm;
        placeLoupe(pos + m_screen.topLeft());
        m_loupe->show();
        m_loupe->showMagnified(m_snapshot, loupeSource(pos, m_settings.loupeFactor), pos, m_start);
    }
    update(figureBounds(m_start, m_current));
}

void TScanForm::moveTo(const QPoint &pos, bool buttonDown)
{
    updateHint(pos);
    if (!buttonDown || !m_selecting || m_objectMode)
        return;
    // Repaint only what changed: the old and new cross lines and figures.
    QRegion dirty;
    if (m_settings.crossLines) {
        dirty += QRect(0, m_cross.y(), width(), 1);
        dirty += QRect(m_cross.x(), 0, 1, height());
        dirty += QRect(0, pos.y(), width(), 1);
        dirty += QRect(pos.x(), 0, 1, height());
    }
    const QRect before = figureBounds(m_start, m_current);
    const QRect after = figureBounds(m_start, pos);
    if (m_settings.shape == ScanShape::Rectangle && !m_settings.filled) {
        // Only the edges of a hollow rectangle change.
        const int m = 4 + m_settings.lineStrength;
        for (const QRect &r : {before, after}) {
            dirty += QRect(r.left(), r.top(), r.width(), 2 * m);
            dirty += QRect(r.left(), r.bottom() - 2 * m, r.width(), 2 * m + 1);
            dirty += QRect(r.left(), r.top(), 2 * m, r.height());
            dirty += QRect(r.right() - 2 * m, r.top(), 2 * m + 1, r.height());
        }
    } else {
        dirty += before;
        dirty += after;
    }
    m_cross = pos;
    m_current = pos;
    update(dirty);
    if (m_loupe && m_loupe->isVisible()) {
        m_loupe->showMagnified(m_snapshot, loupeSource(pos, m_settings.loupeFactor), pos, m_start);
        if (m_loupe->geometry().contains(pos + m_screen.topLeft()))
            placeLoupe(pos + m_screen.topLeft());
    }
}

void TScanForm::updateHint(const QPoint &pos)
{
    if (!m_settings.cursorHint || !m_hint)
        return;
    m_hint->showAt(pos, pos + m_screen.topLeft());
}

void TScanForm::placeLoupe(const QPoint &global)
{
    if (!m_loupe)
        return;
    const int w = m_screen.width();
    if (const auto at = loupePosition(global - m_screen.topLeft(), w, layoutHeight(w)))
        m_loupe->move(*at + m_screen.topLeft());
}

void TScanForm::endSelection(const QPoint &pos)
{
    if (!m_selecting)
        return;
    if (!m_objectMode)
        m_current = pos;
    const QPoint start = m_start + m_screen.topLeft();
    const QPoint current = (m_objectMode ? pos : m_current) + m_screen.topLeft();
    m_selecting = false;
    m_keyboardSelection = false;
    closeOverlay();
    emit selectionFinished(start, current);
}

void TScanForm::closeOverlay()
{
    if (m_loupe)
        m_loupe->hide();
    if (m_hint)
        m_hint->hide();
    releaseKeyboard();
    releaseMouse();
    hide();
}

void TScanForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_selecting)
        beginSelection(event->position().toPoint());
}

void TScanForm::mouseMoveEvent(QMouseEvent *event)
{
    moveTo(event->position().toPoint(), (event->buttons() & Qt::LeftButton) || m_keyboardSelection);
}

void TScanForm::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_keyboardSelection)
        endSelection(event->position().toPoint());
}

void TScanForm::keyPressEvent(QKeyEvent *event)
{
    // No window manager sees keys while we hold the keyboard: Alt+F4 is ours to handle, and
    // Escape cancels as everywhere else.
    if ((event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) || event->key() == Qt::Key_Escape) {
        m_selecting = m_keyboardSelection = false;
        closeOverlay();
        emit cancelled();
        return;
    }
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || (event->key() == Qt::Key_Space && m_settings.shape == ScanShape::Object)) {
        m_selecting = m_keyboardSelection = false;
        closeOverlay();
        emit quickObjectRequested(cursor + m_screen.topLeft());
        return;
    }
    if (event->key() == Qt::Key_Shift && !event->isAutoRepeat() && !m_selecting) {
        m_keyboardSelection = true;
        beginSelection(cursor);
        raise();
        return;
    }
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = (event->modifiers() & Qt::ControlModifier) ? 15 : 1;
    const QPoint target = cursor + QPoint(dx * step, dy * step);
    QCursor::setPos(mapToGlobal(target));
    moveTo(target, m_keyboardSelection);
}

void TScanForm::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift && !event->isAutoRepeat() && m_keyboardSelection) {
        endSelection(mapFromGlobal(QCursor::pos()));
        return;
    }
    QWidget::keyReleaseEvent(event);
}

} // namespace ov::capture
