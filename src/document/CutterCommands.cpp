/*
 * Connects the cutter controller to the document, the picture view, the status bar and two edit
 * commands. The constructor fills a CutterHost with lambdas over the services, forwards
 * left-button view events to the controller, and ends both cutters when the picture changes from
 * elsewhere. Crops go through crop(), which runs CropStretched on the current bitmap and installs
 * the result. m_ownChange brackets the cutter's own picture changes so that handler ignores them.
 * Character keys reach keyPress, while arrows and Shift reach controlKeyPress and
 * controlKeyRelease.
 */
#include "document/CutterCommands.h"

#include "app/dialogs/CoordHint.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogService.h"
#include "document/Document.h"
#include "document/EditIcons.h"
#include "document/PictureView.h"
#include "i18n/TextSource.h"

#include <QAction>
#include <QCursor>
#include <QApplication>
#include <QKeyEvent>
#include <QPalette>

namespace ov::document {

using ov::app::CommandGroup;
using ov::app::CommandSet;

// This list differs from shapeColour at 0, 1 and 12. Any index outside 0 to 12 keeps the previous
// colour.
QColor CutterLineColour(int index, const QColor &previous)
{
    switch (index) {
    case 0: return QColor(128, 128, 128);
    case 1: return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    case 2: return Qt::black;
    case 3: return Qt::white;
    case 4: return QColor(255, 255, 0);
    case 5: return QApplication::palette().color(QPalette::ToolTipBase);
    case 6: return QColor(0, 0, 255);
    case 7: return QColor(0, 255, 255);
    case 8: return QColor(128, 128, 0);
    case 9: return QColor(0, 128, 0);
    case 10: return QColor(255, 0, 0);
    case 11: return QColor(128, 0, 0);
    case 12: return Qt::black;
    default: return previous;
    }
}

CutterCommands::CutterCommands(Services services, QObject *parent) : QObject(parent), m_s(std::move(services))
{
    CutterHost host;
    host.takeUndoCopy = [this] { m_s.document->TakeUndoCopy(); };
    host.undo = [this] {
        // The undo of a cancelled frame is the cutter's own change, so the pictureChanged handler
        // must not release the frame during it.
        m_ownChange = true;
        m_s.document->Undo();
        m_ownChange = false;
    };
    host.crop = [this](QPoint c0, QPoint c1, QSize stretched) { return crop(c0, c1, stretched); };
    host.setPointer = [this](Qt::CursorShape shape) {
        if (!m_s.view)
            return;
        // Unsetting lets the viewport fall back to its own cursor instead of a forced arrow.
        if (shape == Qt::ArrowCursor)
            m_s.view->viewport()->unsetCursor();
        else
            m_s.view->viewport()->setCursor(shape);
    };
    host.setStatus = [this](const QString &key) { setStatus(key); };
    host.overlayChanged = [this] { showOverlay(); };
    host.confinePointer = [this](bool on) {
        if (m_s.confinePointer)
            m_s.confinePointer(on);
    };
    host.pointer = [this] { return m_s.pointerInPicture ? m_s.pointerInPicture() : QPoint(); };
    host.movePointer = [this](QPoint delta) {
        if (m_s.movePointer)
            m_s.movePointer(delta);
    };
    host.pictureFits = [this] { return m_s.pictureFits && m_s.pictureFits(); };
    host.showCoordinates = [this](QPoint at) {
        // The hint shows only when the style asks for coordinates. It is created on first use and
        // placed near the screen pointer.
        if (!m_s.style || !m_s.style().coordinates)
            return;
        if (!m_hint)
            m_hint = std::make_unique<ov::app::TCoordHint>();
        m_hint->showAt(at, QCursor::pos());
    };
    host.hideCoordinates = [this] {
        // A new hint for every frame: it starts from (0, 0) again.
        m_hint.reset();
    };
    m_controller = std::make_unique<CutterController>(std::move(host));
    buildCommands();

    if (PictureView *view = m_s.view) {
        connect(view, &PictureView::picturePressed, this, [this](const QPoint &at, Qt::MouseButton button, Qt::KeyboardModifiers) {
            // pressTakenFirst lets another handler claim a left press before the cutters see it.
            if (button != Qt::LeftButton || (m_s.pressTakenFirst && m_s.pressTakenFirst()))
                return;
            if (m_controller->cutterArmed() && !(m_controller->frame() && m_controller->frame()->Active)) {
                // The simple cutter takes its colour at each press.
                m_lineColour = CutterLineColour(m_s.style ? m_s.style().colourIndex : 2, m_lineColour);
            }
            m_controller->press(at);
        });
        connect(view, &PictureView::pictureMoved, this, [this](const QPoint &at, Qt::MouseButtons buttons) {
            const bool left = buttons & Qt::LeftButton;
            m_controller->move(at, left);
            // Dragging the armed cutter past the viewport edge scrolls the view toward the
            // pointer.
            if (left && m_controller->cutterArmed())
                m_s.view->autoScrollToward(at);
        });
        connect(view, &PictureView::pictureReleased, this, [this](const QPoint &at, Qt::MouseButton button) {
            if (button == Qt::LeftButton)
                m_controller->release(at);
        });
        connect(view, &PictureView::pictureDoubleClicked, this, [this](const QPoint &, Qt::MouseButton button) {
            if (button == Qt::LeftButton)
                m_controller->doubleClick();
        });
    }
    // A picture from elsewhere (capture, open, paste, another command) ends both cutters:
    // their undo copy and their corners belong to the picture they started on.
    connect(m_s.document, &TDocument::pictureChanged, this, [this] {
        // Changes made by the cutter itself are bracketed by m_ownChange and skipped here.
        if (!m_ownChange)
            ReleaseCutterFrame();
    });
}

CutterCommands::~CutterCommands() = default;

void CutterCommands::buildCommands()
{
    m_commands = std::make_unique<CommandSet>(m_s.parent);
    CommandSet &c = *m_commands;
    QAction *cutter = c.add("CutterMenuItem", QStringLiteral("&Zuschneiden"), CommandGroup::Edit,
                            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
    cutter->setIcon(editIcon(EditIcon::Cutter));
    CommandSet::setHint(cutter, QStringLiteral("Grafik zuschneiden"));
    connect(cutter, &QAction::triggered, this, &CutterCommands::CutterMenuItemClick);
    QAction *frame = c.add("CutterEnterMenuItem", QStringLiteral("Z&uschneiden (Enter)"), CommandGroup::Edit,
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
    frame->setIcon(editIcon(EditIcon::CropFrame));
    CommandSet::setHint(frame, QStringLiteral("Zuschneide-Rahmen: Enter schneidet zu, Esc bricht ab"));
    connect(frame, &QAction::triggered, this, &CutterCommands::CutterEnterMenuItemClick);
}

QString CutterCommands::text(const QString &key, const QString &fallback) const
{
    QString t = m_s.texts ? m_s.texts->GetText(key) : QString();
    // One pair of surrounding single quotes is stripped: "'Bereit'" becomes "Bereit". A lone "'"
    // stays because of the size check. An empty result falls back.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
        t = t.mid(1, t.size() - 2);
    return t.isEmpty() ? fallback : t;
}

void CutterCommands::setStatus(const QString &keyOrText)
{
    if (!m_s.setStatusText)
        return;
    // "Bereit" is the ready text of whichever language is on.
    const QString key = keyOrText == QLatin1String("Bereit") ? QStringLiteral("statbar_std_txt") : keyOrText;
    // When a literal text is not found as a key, the fallback shows it unchanged.
    m_s.setStatusText(text(key, keyOrText));
}

void CutterCommands::CutterMenuItemClick()
{
    if (!m_s.document->isEditable())
        return;
    // The two tools exclude each other: arming drops a frame, and starting a frame disarms the
    // cutter.
    m_controller->releaseFrame();
    const CutterStyle style = m_s.style ? m_s.style() : CutterStyle{};
    m_controller->setLineWidth(style.lineWidth);
    m_controller->armCutter();
    if (m_s.cutterStarted)
        m_s.cutterStarted();
    showOverlay();
}

void CutterCommands::CutterEnterMenuItemClick()
{
    if (!m_s.document->isEditable())
        return;
    m_controller->disarm();
    const CutterStyle style = m_s.style ? m_s.style() : CutterStyle{};
    m_controller->setLineWidth(style.lineWidth);
    // The frame takes its colour once, at start; the simple cutter takes it at each press.
    m_lineColour = CutterLineColour(style.colourIndex, m_lineColour);
    m_controller->startFrame();
    if (m_s.cutterStarted)
        m_s.cutterStarted();
}

void CutterCommands::ReleaseCutterFrame()
{
    m_controller->releaseFrame();
    m_controller->disarm();
    showOverlay();
}

bool CutterCommands::crop(QPoint corner0, QPoint corner1, QSize stretched)
{
    TDocument &doc = *m_s.document;
    if (!doc.isEditable())
        return false;
    const auto &bitmap = static_cast<const Bitmap &>(*doc.graphic());
    QString error;
    // The stretch follows the rectangle that remains after clamping to the picture: a band
    // dragged beyond an edge keeps its content's scale instead of squeezing it.
    Q_UNUSED(stretched);
    // An empty size makes CropStretched stretch to the clamped size plus the line width on both
    // sides.
    BitmapResult result = CropStretched(bitmap, corner0, corner1, QSize(), m_controller->lineWidth(), &error);
    if (!result) {
        if (m_s.dialogs)
            m_s.dialogs->messageBox(m_s.parent, QString(), text(QStringLiteral("showmsg_except_cutterroutine"),
                                                                QStringLiteral("Fehler beim Zuschneiden: ")) + error,
                                    ov::app::MsgIcon::Error, ov::app::MsgButtons::Ok);
        setStatus(QStringLiteral("statbar_std_txt"));
        return false;
    }
    // The undo copy was taken when the cutter was armed or the frame started.
    m_ownChange = true;
    doc.setEditedGraphic(std::make_unique<Bitmap>(std::move(*result)));
    m_ownChange = false;
    // The picture's size has changed, so the old scroll position no longer applies.
    if (m_s.view)
        m_s.view->resetScroll();
    if (m_s.afterCrop)
        m_s.afterCrop();
    return true;
}

void CutterCommands::showOverlay()
{
    if (!m_s.view)
        return;
    PictureOverlay overlay;
    const CutterStyle style = m_s.style ? m_s.style() : CutterStyle{};
    overlay.colour = m_lineColour;
    // The line is drawn at least 1 pixel wide, even with width 0.
    overlay.lineWidth = std::max(1, m_controller->lineWidth());
    overlay.dotted = style.dotted;
    // The overlay draws, in order, whichever of the band, the frame and the handle exist.
    for (const auto &r : {m_controller->bandRect(), m_controller->frameRect(), m_controller->handleRect()})
        if (r)
            overlay.rects.append(*r);
    m_s.view->setOverlay(overlay);
}

bool CutterCommands::consumesKey(const QKeyEvent &event) const
{
    const int key = event.key();
    const bool enterOrEsc = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    // Only Enter or Esc with an active frame are used up here.
    return m_controller->frame() && m_controller->frame()->Active && enterOrEsc;
}

bool CutterCommands::wantsKey(const QKeyEvent &event) const
{
    const int key = event.key();
    const bool enterOrEsc = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    if (consumesKey(event))
        return true;
    // Character keys only: shift keys and arrows leave the armed cutter alone.
    return m_controller->cutterArmed() && (enterOrEsc || key == Qt::Key_Backspace || !event.text().isEmpty());
}

bool CutterCommands::keyPress(const QKeyEvent &event)
{
    if (!wantsKey(event))
        return false;
    const bool consumed = consumesKey(event);
    // A character key disarms the armed cutter. It is still reported as not consumed, so it goes
    // on to its normal handling.
    m_controller->characterKey(event.key());
    return consumed;
}

namespace {

bool isControlKey(int key)
{
    return key == Qt::Key_Shift || !arrowStep(key, 1).isNull();
}

} // namespace

bool CutterCommands::wantsControlKey(const QKeyEvent &event) const
{
    // The key counts only with an exact modifier set and while the armed cutter or a frame takes
    // keyboard control.
    return isControlKey(event.key()) && m_controller->keyboardControlled() && keyStateOf(event.modifiers()) != KeyState::Other;
}

bool CutterCommands::controlKeyPress(const QKeyEvent &event)
{
    if (!wantsControlKey(event))
        return false;
    m_controller->keyDown(event.key(), keyStateOf(event.modifiers()));
    return true;
}

bool CutterCommands::controlKeyRelease(const QKeyEvent &event)
{
    // Auto-repeated Shift releases are ignored so that holding Shift does not end the drag.
    if (event.key() != Qt::Key_Shift || event.isAutoRepeat())
        return false;
    return m_controller->shiftReleased();
}

} // namespace ov::document
