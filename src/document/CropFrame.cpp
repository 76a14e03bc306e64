/*
 * Holds the crop frame's geometry, the stretched crop of a picture and the controller for the two
 * cutters. The simple cutter is armed first; a press starts a band, and the release crops to that
 * band. The crop frame is started and then drawn with press, move and release, and after that it
 * can be moved or resized; Enter or a double-click crops it, and Esc cancels it through the host's
 * undo. Every effect outside this code goes through the optional CutterHost callbacks. The
 * keyboard drives the same press, move and release calls, with Shift acting as a virtual left
 * button.
 */
#include "document/CropFrame.h"

#include "formats/Limits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ov::document {

QRect TMoveRect::normalised() const
{
    // Example: Start (10, 20) and End (4, 5) give QRect(4, 5, 6, 15); QRect::contains then covers
    // columns 4 to 9, so the right and bottom edges lie outside.
    return QRect(std::min(StartX, EndX), std::min(StartY, EndY), std::abs(EndX - StartX), std::abs(EndY - StartY));
}

QRect TMoveRect::handleSquare() const
{
    // The square lies past the end corner in the frame's direction. End (50, 40) going right and
    // down gives (50, 40, 6, 6); an end at x 10 going left gives left 4, which covers columns 4 to
    // 9.
    const int left = endRight() ? EndX : EndX - 6;
    const int top = endBelow() ? EndY : EndY - 6;
    return QRect(left, top, 6, 6);
}

int TMoveRect::handleKind() const
{
    // Kind 1 means both directions are positive or both are negative, which the hover code shows
    // as the falling diagonal cursor; kind 2 gets the rising one.
    return endRight() == endBelow() ? 1 : 2;
}

bool TMoveRect::FrameContains(int x, int y)
{
    // This is the only place that sets PointerInside to true; release and cancel clear it again.
    if (degenerate() || !normalised().contains(x, y))
        return false;
    PointerInside = true;
    return true;
}

int TMoveRect::FrameHandleHit(int x, int y) const
{
    // The stored HandleRect is tested, not recomputed; moving, resizing and releasing keep it up
    // to date.
    if (degenerate() || !HandleRect.contains(x, y))
        return 0;
    return handleKind();
}

void TMoveRect::MoveFrame(int x, int y)
{
    if (degenerate())
        return;
    // The direction is read before the corners change. The grab is a distance along the frame's
    // direction. Example: Start 10, End 40, grabbed at 25, so GrabX is 15; with the pointer at 35,
    // Start becomes 20 and End becomes 50, keeping FrameWidth 30.
    const bool right = endRight(), below = endBelow();
    StartX = right ? x - GrabX : x + GrabX;
    StartY = below ? y - GrabY : y + GrabY;
    EndX = right ? StartX + FrameWidth : StartX - FrameWidth;
    EndY = below ? StartY + FrameHeight : StartY - FrameHeight;
    HandleRect = handleSquare();
}

BitmapResult CropStretched(const Bitmap &source, QPoint corner0, QPoint corner1, QSize stretchedSize, int f,
                           QString *error)
{
    const QImage &in = source.image();
    const int w = source.width(), h = source.height();
    // Both corners inside the picture, on every side.
    auto clampPoint = [w, h](QPoint p) { return QPoint(std::clamp(p.x(), 0, w), std::clamp(p.y(), 0, h)); };
    corner0 = clampPoint(corner0);
    corner1 = clampPoint(corner1);
    const int sx = std::min(corner0.x(), corner1.x()), sy = std::min(corner0.y(), corner1.y());
    const int sw = std::abs(corner1.x() - corner0.x()), sh = std::abs(corner1.y() - corner0.y());
    if (sw == 0 || sh == 0)
        return Bitmap(QImage(), source.pixelFormat()); // a 0 x 0 picture, as the band asked
    // The size limits are checked before anything is allocated.
    if (!ov::formats::sizeAllowed(sw, sh)) {
        if (error)
            *error = ov::formats::sizeError(sw, sh);
        return std::nullopt;
    }
    // The result uses the source format, so whole pixels can be copied as raw bytes below.
    QImage out(sw, sh, in.format());
    if (out.isNull()) {
        if (error)
            *error = QStringLiteral("not enough memory for a picture of %1 x %2").arg(sw).arg(sh);
        return std::nullopt;
    }
    // Indexed pixels only mean something together with the source's colour table.
    if (in.format() == QImage::Format_Indexed8)
        out.setColorTable(in.colorTable());
    // Result pixels whose map entry is -1 keep this zero fill.
    out.fill(0);
    // A negative line width counts as 0. A missing stretched size becomes the crop size plus the
    // line on both sides.
    f = std::max(0, f);
    const int stretchW = stretchedSize.width() > 0 ? stretchedSize.width() : sw + 2 * f;
    const int stretchH = stretchedSize.height() > 0 ? stretchedSize.height() : sh + 2 * f;
    // Source column or row of result pixel x: the stretched pixel d = x + f takes
    // floor((d + 1/2) * size / stretched); -1 where the stretched rectangle ends first.
    auto mapAxis = [f](int count, int size, int stretched, int origin) {
        std::vector<int> map(size_t(count), -1);
        for (int x = 0; x < count; ++x) {
            const std::int64_t d = x + f;
            if (d < stretched)
                map[size_t(x)] = origin + int(std::min<std::int64_t>((2 * d + 1) * size / (2 * std::int64_t(stretched)), size - 1));
        }
        return map;
    };
    const std::vector<int> cols = mapAxis(sw, sw, stretchW, sx), rows = mapAxis(sh, sh, stretchH, sy);
    // Bytes per pixel, taken from the depth; each mapped pixel is copied as that many bytes.
    const int bpp = in.depth() / 8;
    for (int y = 0; y < sh; ++y) {
        if (rows[size_t(y)] < 0)
            continue;
        const uchar *s = in.constScanLine(rows[size_t(y)]);
        uchar *d = out.scanLine(y);
        for (int x = 0; x < sw; ++x)
            if (cols[size_t(x)] >= 0)
                std::memcpy(d + x * bpp, s + cols[size_t(x)] * bpp, size_t(bpp));
    }
    return Bitmap(out, source.pixelFormat());
}

void CutterController::showCoordinates(QPoint p)
{
    // Every host callback is optional; an empty std::function is skipped.
    if (m_host.showCoordinates)
        m_host.showCoordinates(p);
}

void CutterController::hideCoordinates()
{
    if (m_host.hideCoordinates)
        m_host.hideCoordinates();
}

void CutterController::changed()
{
    if (m_host.overlayChanged)
        m_host.overlayChanged();
}

void CutterController::armCutter()
{
    // The undo copy is taken at arming, before any crop replaces the picture.
    if (m_host.takeUndoCopy)
        m_host.takeUndoCopy();
    m_armed = true;
    // Any band left from before is dropped; the next press starts a new one.
    m_banding = false;
    m_host.setPointer(Qt::CrossCursor);
}

void CutterController::startFrame()
{
    // An older frame is dropped first, which also hides its hint and frees the pointer.
    releaseFrame();
    m_frame = TMoveRect{};
    if (m_host.takeUndoCopy)
        m_host.takeUndoCopy();
    m_host.setStatus(QStringLiteral("statbar_tmp_cut_rect1"));
    // DrawingNew makes the next press anchor a new frame; FrameMode lets moves reach the frame.
    m_frame->DrawingNew = m_frame->Active = m_frame->FrameMode = true;
    m_host.setPointer(Qt::CrossCursor);
    changed();
}

void CutterController::releaseFrame()
{
    if (!m_frame)
        return;
    m_frame.reset();
    hideCoordinates();
    if (m_host.confinePointer)
        m_host.confinePointer(false);
    changed();
}

void CutterController::disarm()
{
    if (!m_armed)
        return;
    m_armed = m_banding = false;
    m_host.setPointer(Qt::ArrowCursor);
    changed();
}

bool CutterController::press(QPoint p)
{
    // An active frame takes presses before the armed cutter. This controller does not keep the two
    // tools apart by itself.
    if (m_frame && m_frame->Active) {
        TMoveRect &f = *m_frame;
        if (f.DrawingNew) {
            m_host.setStatus(QStringLiteral("statbar_tmp_cut_rect1"));
            f.ButtonDown = true;
            // Both corners start at the press, so the frame is degenerate until the pointer moves.
            f.StartX = f.EndX = p.x();
            f.StartY = f.EndY = p.y();
            showCoordinates(p);
        } else if (f.FrameHandleHit(p.x(), p.y()) != 0) {
            // Resizing keeps the start corner as the anchor; each move then sets the end corner.
            f.Resizing = true;
            showCoordinates(p);
        } else {
            m_host.setStatus(QStringLiteral("statbar_tmp_cut_rect3"));
            f.ButtonDown = true;
            // Any other press arms a move. The grab distances follow the frame's direction, as
            // MoveFrame expects. A degenerate frame keeps its old grab.
            if (!f.degenerate()) {
                f.GrabX = f.endRight() ? p.x() - f.StartX : f.StartX - p.x();
                f.GrabY = f.endBelow() ? p.y() - f.StartY : f.StartY - p.y();
            }
        }
        changed();
        return true;
    }
    if (m_armed) {
        m_host.setStatus(QStringLiteral("statbar_text_cut_run"));
        m_cutStart = m_cutEnd = p;
        m_banding = true;
        changed();
        return true;
    }
    return false;
}

bool CutterController::move(QPoint p, bool leftHeld)
{
    bool used = false;
    // The band's end follows only while the left button is held.
    if (leftHeld && m_armed && m_banding) {
        m_cutEnd = p;
        used = true;
    }
    if (m_frame && m_frame->FrameMode) {
        TMoveRect &f = *m_frame;
        used = true;
        if (f.Resizing) {
            f.EndX = p.x();
            f.EndY = p.y();
            f.HandleRect = f.handleSquare();
            showCoordinates(p);
        } else if (!f.ButtonDown || !f.PointerInside || f.DrawingNew) {
            if (f.DrawingNew && f.ButtonDown) {
                f.EndX = p.x();
                f.EndY = p.y();
                showCoordinates(p);
            } else if (!f.DrawingNew && !f.ButtonDown && f.Active) {
                // Hovering: the pointer tells what a press would do.
                Qt::CursorShape shape = Qt::ArrowCursor;
                // The body is tested before the handle. The handle starts at the frame's exclusive
                // edge, so the two never overlap.
                if (f.FrameContains(p.x(), p.y()))
                    shape = Qt::SizeAllCursor;
                else if (const int kind = f.FrameHandleHit(p.x(), p.y()))
                    shape = kind == 1 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
                m_host.setPointer(shape);
            }
        } else {
            f.MoveFrame(p.x(), p.y());
        }
    }
    // Plain moves that neither cutter used cause no repaint.
    if (used)
        changed();
    return used;
}

bool CutterController::release(QPoint p)
{
    if (m_armed && m_banding) {
        m_banding = false;
        m_cutEnd = p;
        const int f = m_lineWidth;
        // The band size plus the line on both sides. Example: (10, 10) to (110, 60) with f 2 gives
        // 104 x 54.
        const QSize stretched(std::abs(m_cutEnd.x() - m_cutStart.x()) + 2 * f, std::abs(m_cutEnd.y() - m_cutStart.y()) + 2 * f);
        changed();
        // A failed crop leaves the cutter armed, so another band can be tried.
        if (m_host.crop(m_cutStart, m_cutEnd, stretched)) {
            m_armed = false;
            m_host.setPointer(Qt::ArrowCursor);
        }
        m_host.setStatus(QStringLiteral("statbar_std_txt"));
        return true;
    }
    if (m_frame && m_frame->Active) {
        TMoveRect &f = *m_frame;
        if (f.DrawingNew || f.Resizing) {
            m_host.setStatus(QStringLiteral("statbar_tmp_cut_rect2"));
            // A degenerate frame keeps its previous size, which is 0 x 0 for a new frame.
            if (!f.degenerate()) {
                f.FrameWidth = std::abs(f.EndX - f.StartX);
                f.FrameHeight = std::abs(f.EndY - f.StartY);
            }
            f.ReleaseX = p.x();
            f.ReleaseY = p.y();
            f.HandleRect = f.handleSquare();
            // A resize release returns early. It keeps the pointer shape and the other flags,
            // because a resize never set ButtonDown.
            if (f.Resizing) {
                f.Resizing = false;
                hideCoordinates();
                changed();
                return true;
            }
            m_host.setPointer(Qt::ArrowCursor);
        }
        // After drawing or moving, the frame settles and waits for the next hover or press.
        f.DrawingNew = f.ButtonDown = f.PointerInside = false;
        hideCoordinates();
        changed();
        return true;
    }
    return false;
}

bool CutterController::doubleClick()
{
    if (!m_frame || !m_frame->Active)
        return false;
    // A double-click crops an active frame in any state, even mid-drag.
    cropFrame();
    return true;
}

bool CutterController::characterKey(int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (m_frame && m_frame->Active && (enter || key == Qt::Key_Escape)) {
        // Enter crops the frame; Esc cancels it.
        enter ? cropFrame() : cancelFrame();
        return true;
    }
    if (m_armed) {
        // Any character key disarms the simple cutter without a crop.
        m_armed = m_banding = false;
        m_host.setPointer(Qt::ArrowCursor);
        changed();
        return true;
    }
    return false;
}

QPoint arrowStep(int key, int n)
{
    switch (key) {
    case Qt::Key_Left: return {-n, 0};
    case Qt::Key_Up: return {0, -n};
    case Qt::Key_Right: return {n, 0};
    case Qt::Key_Down: return {0, n};
    default: return {};
    }
}

KeyState keyStateOf(Qt::KeyboardModifiers modifiers)
{
    // Only these four modifiers count; keypad and similar flags are masked off. An exact match is
    // then required, so Shift+Alt gives Other.
    const auto mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::NoModifier)
        return KeyState::None;
    if (mods == Qt::ShiftModifier)
        return KeyState::Shift;
    if (mods == Qt::ControlModifier)
        return KeyState::Ctrl;
    if (mods == (Qt::ShiftModifier | Qt::ControlModifier))
        return KeyState::ShiftCtrl;
    return KeyState::Other;
}

bool CutterController::keyDown(int key, KeyState state)
{
    const bool arrow = !arrowStep(key, 1).isNull();
    // Only the arrows and Shift itself are handled; every other key is left to the caller.
    if (!arrow && key != Qt::Key_Shift)
        return false;
    // Without a host pointer the position is (0, 0).
    auto pointer = [this] { return m_host.pointer ? m_host.pointer() : QPoint(); };
    auto step = [&](int n) {
        if (arrow && m_host.movePointer)
            m_host.movePointer(arrowStep(key, n));
    };
    auto confine = [this] {
        if (m_host.pictureFits && m_host.pictureFits() && m_host.confinePointer)
            m_host.confinePointer(true);
    };
    if (m_armed) {
        confine();
        // The first Shift of a hold presses at the pointer, just once, until shiftReleased clears
        // m_keyDragStarted.
        if (state == KeyState::Shift && !m_keyDragStarted) {
            press(pointer());
            m_keyDragStarted = true;
        }
        // A bare or Ctrl arrow moves the pointer, then falls to the final else, so the band is not
        // updated.
        if (state == KeyState::None)
            step(1);
        else if (state == KeyState::Ctrl)
            step(15);
        // With Shift held the step drags: move() below updates the band's end. Shift alone adds no
        // step but still passes the pointer on.
        if (state == KeyState::Shift && m_keyDragStarted)
            step(1);
        else if (state == KeyState::ShiftCtrl && m_keyDragStarted)
            step(15);
        else
            return arrow;
        move(pointer(), true);
        return true;
    }
    if (!m_frame)
        return false;
    // Shift on a settled frame counts only on the frame or its handle. FrameContains there also
    // sets PointerInside for the check further down.
    if (state == KeyState::Shift && !m_frame->DrawingNew) {
        const QPoint p = pointer();
        if (!m_frame->FrameContains(p.x(), p.y()) && m_frame->FrameHandleHit(p.x(), p.y()) == 0)
            return arrow;
        press(p);
    }
    // A cancelled frame has FrameMode cleared and ignores the keys.
    if (!m_frame->FrameMode)
        return arrow;
    confine();
    TMoveRect &f = *m_frame;
    if (state == KeyState::Shift && !f.KeyboardUsed) {
        press(pointer());
        // A Shift press outside the frame's body makes the drag draw the corners; inside, it moves
        // the frame.
        f.DrawingNew = !f.PointerInside;
        f.KeyboardUsed = true;
    }
    if (state == KeyState::None)
        step(1);
    else if (state == KeyState::Ctrl)
        step(15);
    // Shift or Shift+Ctrl holds the virtual button, so the step drags.
    if (state == KeyState::Shift) {
        f.ButtonDown = true;
        step(1);
    } else if (state == KeyState::ShiftCtrl) {
        f.ButtonDown = true;
        step(15);
    } else {
        return arrow;
    }
    // leftHeld is passed as true, since the virtual button is down.
    move(pointer(), true);
    return true;
}

bool CutterController::shiftReleased()
{
    bool used = false;
    auto pointer = [this] { return m_host.pointer ? m_host.pointer() : QPoint(); };
    if (m_frame) {
        // Any Shift release lifts the frame's virtual button.
        m_frame->ButtonDown = false;
        used = true;
    }
    if (m_armed) {
        if (m_host.confinePointer)
            m_host.confinePointer(false);
        m_keyDragStarted = false;
        // Releasing at the pointer ends the band and crops, as a mouse release would.
        release(pointer());
        return true;
    }
    if (m_frame && m_frame->FrameMode && m_frame->KeyboardUsed) {
        if (m_host.confinePointer)
            m_host.confinePointer(false);
        release(pointer());
        if (m_frame)
            m_frame->DrawingNew = false;
    }
    return used;
}

void CutterController::cropFrame()
{
    hideCoordinates();
    if (m_host.confinePointer)
        m_host.confinePointer(false);
    // The frame is copied because the reset below destroys it, and the crop needs its corners.
    const TMoveRect f = *m_frame;
    const int lw = m_lineWidth;
    // The frame is gone before the crop, so the repaint no longer shows it whether the crop
    // succeeds or not.
    m_frame.reset();
    changed();
    const QSize stretched(f.FrameWidth + 2 * lw, f.FrameHeight + 2 * lw);
    m_host.crop(QPoint(f.StartX, f.StartY), QPoint(f.EndX, f.EndY), stretched);
    m_host.setPointer(Qt::ArrowCursor);
    m_host.setStatus(QStringLiteral("Bereit"));
}

void CutterController::cancelFrame()
{
    hideCoordinates();
    if (m_host.confinePointer)
        m_host.confinePointer(false);
    // The caller must hold a frame. The frame stays, inactive, and the undo puts back the copy
    // startFrame took.
    TMoveRect &f = *m_frame;
    f.Active = f.ButtonDown = f.DrawingNew = f.PointerInside = f.Resizing = f.FrameMode = false;
    m_host.setPointer(Qt::ArrowCursor);
    if (m_host.undo)
        m_host.undo();
    m_host.setStatus(QStringLiteral("Bereit"));
    changed();
}

std::optional<QRect> CutterController::bandRect() const
{
    if (!m_armed || !m_banding)
        return std::nullopt;
    // Normalised so the band paints the same way whichever way it was dragged.
    return QRect(m_cutStart, m_cutEnd).normalized();
}

std::optional<QRect> CutterController::frameRect() const
{
    // A new frame has nothing to paint before its first press.
    if (!m_frame || !m_frame->Active || (m_frame->DrawingNew && !m_frame->ButtonDown))
        return std::nullopt;
    return m_frame->normalised();
}

std::optional<QRect> CutterController::handleRect() const
{
    // A handle exists only for a finished, non-degenerate frame.
    if (!m_frame || !m_frame->Active || m_frame->DrawingNew || m_frame->degenerate())
        return std::nullopt;
    return m_frame->HandleRect;
}

} // namespace ov::document
