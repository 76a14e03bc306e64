#pragma once

#include "document/PixelOperations.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace ov::document {

// The crop frame. Its corners stay as drawn (not normalised): the start corner is the
// anchor, the end corner carries the 6 x 6 resize handle just outside it.
struct TMoveRect
{
    int StartX = 0, StartY = 0, EndX = 0, EndY = 0;
    int FrameWidth = 0, FrameHeight = 0;
    int GrabX = 0, GrabY = 0;
    int ReleaseX = 0, ReleaseY = 0;
    bool ButtonDown = false, DrawingNew = false, Active = false, PointerInside = false;
    QRect HandleRect; // normalised
    bool Resizing = false, KeyboardUsed = false, FrameMode = false;

    bool degenerate() const { return EndX == StartX || EndY == StartY; }
    bool endRight() const { return EndX > StartX; }
    bool endBelow() const { return EndY > StartY; }
    // Left and top inclusive, right and bottom exclusive.
    QRect normalised() const;
    // The handle square outside the end corner.
    QRect handleSquare() const;
    // Handle kind 1 when the end is bottom-right or top-left, 2 when bottom-left or top-right.
    int handleKind() const;
    // Inside the frame (sets PointerInside); false for a degenerate frame.
    bool FrameContains(int x, int y);
    // 0, or the handle kind when the point is on the handle.
    int FrameHandleHit(int x, int y) const;
    // Moves the frame so the grab point follows (x, y); its size stays.
    void MoveFrame(int x, int y);
};

// The crop of both cutters: the source rectangle (corners (x0, y0) and (x1, y1), clamped to
// the picture on every side) copied stretched onto stretchedSize placed at (-f, -f), so the
// line of width f falls outside the new picture of |x1 - x0| x |y1 - y0| pixels. Pixel d of the
// stretched rectangle takes source floor((d + 1/2) * w / stretched width) on each axis.
BitmapResult CropStretched(const Bitmap &source, QPoint corner0, QPoint corner1, QSize stretchedSize, int f,
                           QString *error = nullptr);

// What the cutters ask of the window around them. All points are picture coordinates.
struct CutterHost
{
    std::function<void()> takeUndoCopy;
    std::function<void()> undo;
    // Replaces the picture with the crop (after the undo copy the cutter took at its start).
    std::function<bool(QPoint corner0, QPoint corner1, QSize stretched)> crop;
    std::function<void(Qt::CursorShape)> setPointer;
    std::function<void(const QString &statusKey)> setStatus; // a message key or a literal text
    std::function<void(bool on)> confinePointer;
    std::function<void()> overlayChanged;
    // Keyboard control: where the pointer is (picture coordinates), a move of the system
    // pointer by a screen step, and whether the whole picture shows (then the pointer is
    // confined while the keys drive it).
    std::function<QPoint()> pointer;
    std::function<void(QPoint delta)> movePointer;
    std::function<bool()> pictureFits;
    // The coordinate hint while a frame is drawn or resized (picture coordinates).
    std::function<void(QPoint at)> showCoordinates;
    std::function<void()> hideCoordinates;
};

// The shift keys held with a key, exactly: Shift, Ctrl, both, none, or something else.
enum class KeyState { None, Shift, Ctrl, ShiftCtrl, Other };
KeyState keyStateOf(Qt::KeyboardModifiers modifiers);
// The pointer step of an arrow key by n pixels; (0, 0) for any other key.
QPoint arrowStep(int key, int n);

// The simple cutter and the crop frame, fed presses, moves, releases and keys in picture
// coordinates. The band, the frame and the handle live in an overlay the view paints; they
// never enter the picture.
class CutterController
{
public:
    explicit CutterController(CutterHost host, int lineWidth = 1) : m_host(std::move(host)), m_lineWidth(lineWidth) {}

    void setLineWidth(int f) { m_lineWidth = std::max(0, f); }
    int lineWidth() const { return m_lineWidth; }

    // "Zuschneiden": arms the simple cutter.
    void armCutter();
    bool cutterArmed() const { return m_armed; }
    // "Zuschneiden (Enter)": a new crop frame.
    void startFrame();
    // Drops a frame without cropping (a capture or a new frame).
    void releaseFrame();
    // Disarms the simple cutter without a crop.
    void disarm();
    const std::optional<TMoveRect> &frame() const { return m_frame; }

    // Returns true when the event was the cutters'.
    bool press(QPoint p);
    bool move(QPoint p, bool leftHeld);
    bool release(QPoint p);
    bool doubleClick();
    // Enter, Esc or any other character key.
    bool characterKey(int key);
    // Keyboard control of the armed cutter and of a frame: Shift holds the virtual left
    // button at the pointer, the arrows move the pointer by 1 pixel (15 with Ctrl) and drag
    // while Shift is held; releasing Shift releases the button. True when the key was used.
    bool keyDown(int key, KeyState state);
    bool shiftReleased();
    bool keyboardControlled() const { return m_armed || (m_frame && m_frame->FrameMode); }

    // What the view paints: the band or the frame, and the handle.
    std::optional<QRect> bandRect() const;
    std::optional<QRect> frameRect() const;
    std::optional<QRect> handleRect() const;

private:
    void cropFrame();
    void cancelFrame();
    void changed();
    void showCoordinates(QPoint p);
    void hideCoordinates();

    CutterHost m_host;
    int m_lineWidth = 1;
    bool m_armed = false;
    bool m_banding = false;
    bool m_keyDragStarted = false;
    QPoint m_cutStart, m_cutEnd;
    std::optional<TMoveRect> m_frame;
};

} // namespace ov::document
