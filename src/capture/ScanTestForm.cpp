#include "capture/ScanTestForm.h"

#include "capture/SelectionShapes.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace ov::capture {

namespace {

QLabel *blueLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("color: blue"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

TScanBTestBMForm::TScanBTestBMForm(const OverlaySettings &settings, bool sound, std::function<void()> playSound,
                                   QWidget *owner)
    : TBaseModalForm(QStringLiteral("TScanBTestBMForm"), QStringLiteral("ScanBTestMultiLanguage"),
                     QStringLiteral("Set_ScanBTestForm_Title"), owner),
      m_settings(settings), m_sound(sound), m_playSound(std::move(playSound))
{
    setWindowTitle(QStringLiteral("Aktuell eingestellte Scan-Einstellungen testen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetActiveName(QStringLiteral("Aktuell eingestellte Scan-Einstellungen testen"));
    SetHelpTopic(QStringLiteral("scanreg.htm"));
    setFixedSize(462, 352);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setMouseTracking(true);
    setCursor(settings.shape == ScanShape::Object ? Qt::PointingHandCursor : Qt::CrossCursor);

    auto *v = new QVBoxLayout(this);
    m_first = blueLabel(this, "ScanTestHintLabel", QStringLiteral("Ziehen Sie bitte hier einen Testbereich auf..."));
    m_second = blueLabel(this, "ScanTestHintLabel2", QStringLiteral("Zum testen können Sie Maus oder Tastatur verwenden..."));
    v->addWidget(m_first);
    v->addWidget(m_second);
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = "KeyHintLabel" + QByteArray::number(i + 1);
        m_keys[i] = blueLabel(this, name.constData(), QString());
        m_keys[i]->hide();
        v->addWidget(m_keys[i]);
    }
    v->addStretch();
    Language().components().addDescendants(this);
    TranslateNow();
    setToolTip(Language().GetText(QStringLiteral("Set_Hint_output_in_MainForm")));
}

void TScanBTestBMForm::showKeyHints(bool on)
{
    for (int i = 0; i < 3; ++i) {
        if (on)
            m_keys[i]->setText(Language().GetText(QStringLiteral("Set_New_HintLabel%1_Caption").arg(i + 1)));
        m_keys[i]->setVisible(on);
    }
}

QString TScanBTestBMForm::hintText(const QPoint &at) const
{
    if (!m_selecting)
        return QStringLiteral("X: %1  Y: %2").arg(at.x()).arg(at.y());
    const QRect r = selectionRect(m_start, at);
    return QStringLiteral("X: %1  Y: %2  (%3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void TScanBTestBMForm::showEvent(QShowEvent *event)
{
    TBaseModalForm::showEvent(event);
    if (m_settings.loupe)
        m_area = grab().toImage(); // nothing is drawn on it before the pointer moves
}

void TScanBTestBMForm::resizeEvent(QResizeEvent *event)
{
    TBaseModalForm::resizeEvent(event);
    if (m_settings.loupe && isVisible() && m_current.x() < 0)
        m_area = grab().toImage();
}

void TScanBTestBMForm::paintEvent(QPaintEvent *event)
{
    TBaseModalForm::paintEvent(event);
    if (m_current.x() < 0)
        return;
    QPainter p(this);
    if (m_settings.crossLines) {
        p.setPen(QPen(QColor(0, 0, 160), 1, Qt::DotLine));
        p.drawLine(0, m_current.y(), width(), m_current.y());
        p.drawLine(m_current.x(), 0, m_current.x(), height());
    }
    // The object tool marks windows, not figures: nothing to draw here.
    if (m_selecting && m_settings.shape != ScanShape::Object) {
        QPen pen(Qt::black, 1 + qBound(0, m_settings.lineStrength, 2));
        pen.setStyle(m_settings.solidLine ? Qt::SolidLine : Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(rubberFigure(m_settings.shape, m_start, m_current));
    }
    if (m_settings.cursorHint) {
        p.setPen(Qt::blue);
        const int cursorHeight = 32;
        p.drawText(m_current + QPoint(7, cursorHeight - 22), hintText(m_current));
    }
    if (m_settings.loupe) {
        // The loupe in the top right corner, white behind the magnified part of the area.
        const QRect source = loupeSource(m_current, m_settings.loupeFactor);
        const QRect target(width() - 178, 8, 170, 170);
        p.fillRect(target, Qt::white);
        const qreal ratio = m_area.devicePixelRatio();
        p.drawImage(target, m_area.copy(QRect(source.topLeft() * ratio, source.size() * ratio)).scaled(target.size()));
        p.setPen(Qt::blue);
        p.drawRect(target.adjusted(0, 0, -1, -1));
    }
}

void TScanBTestBMForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_selecting = true;
    m_start = m_current = event->position().toPoint();
    m_first->setText(Language().GetText(QStringLiteral("Set_New_HintLabel_Caption")));
    showKeyHints(true);
    update();
}

void TScanBTestBMForm::mouseMoveEvent(QMouseEvent *event)
{
    m_current = event->position().toPoint();
    update();
}

void TScanBTestBMForm::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_selecting || event->button() != Qt::LeftButton)
        return;
    m_selecting = false;
    showKeyHints(false);
    if (m_sound && m_playSound)
        m_playSound();
    accept();
}

void TScanBTestBMForm::keyPressEvent(QKeyEvent *event)
{
    // The arrow keys move the pointer, 15 pixels with Ctrl; Enter does nothing here.
    const int step = event->modifiers() & Qt::ControlModifier ? 15 : 1;
    QPoint delta;
    switch (event->key()) {
    case Qt::Key_Left: delta = {-step, 0}; break;
    case Qt::Key_Right: delta = {step, 0}; break;
    case Qt::Key_Up: delta = {0, -step}; break;
    case Qt::Key_Down: delta = {0, step}; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: return;
    default: TBaseModalForm::keyPressEvent(event); return;
    }
    QCursor::setPos(QCursor::pos() + delta);
    m_current += delta;
    update();
}

} // namespace ov::capture
