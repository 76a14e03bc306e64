/*
 * A palette is a row of tool buttons and separators that lives in a TControlBar. It is either
 * docked as a band with a grip at its left, or floating in a TPaletteWindow, a frameless tool
 * window with a drawn caption and close button. Dragging the grip shows a rubber-band outline; the
 * drag ends either with a new wanted position in the bar or by floating the palette. Dragging the
 * floating caption onto the bar docks the palette again. In its window a wrapping palette breaks
 * items into rows that fit m_floatWidth, which the window's side edges resize; a non-wrapping one
 * stays a single row.
 */
#include "app/workspace/Palette.h"

#include "app/workspace/ControlBar.h"
#include "app/workspace/HintStyle.h"

#include "i18n/PropertyTable.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace ov::app {

namespace {

constexpr int kSeparatorWidth = 6;
// Extra width a button with a drop-down menu gets for its arrow.
constexpr int kDropDownArrowWidth = 13;
// Margin between the palette's edge and its items, on each side.
constexpr int kPadding = 2;

// The language script names a palette's caption, which its floating window shows.
void registerPaletteProperties()
{
    // The static initializer runs once, on the first palette built, so the caption property is
    // registered with the property tables a single time.
    static const bool registered = [] {
        using ov::i18n::PropertyEntry;
        using ov::i18n::ValueKind;
        ov::i18n::PropertyTables::instance().registerClass(
            &TPalette::staticMetaObject,
            {{QStringLiteral("caption"),
              PropertyEntry{ValueKind::String,
                            [](QObject *o, const QVariant &v) { static_cast<TPalette *>(o)->setCaption(v.toString()); },
                            [](QObject *o) { return QVariant(static_cast<TPalette *>(o)->caption()); }}}});
        return true;
    }();
    Q_UNUSED(registered);
}

bool isSeparator(const QWidget *w)
{
    // Separators are the only QFrame items a palette holds, so the type tells them from buttons.
    return qobject_cast<const QFrame *>(w) != nullptr;
}

// Draws the two raised ridges of a grip or a caption-less drag handle.
void drawGrip(QPainter &p, const QRect &r, const QPalette &pal)
{
    // Two ridges, 2 and 5 px from the left edge, each a light line with a dark line one pixel to
    // its right, inset 3 px at top and bottom.
    for (int x : {r.left() + 2, r.left() + 5}) {
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(x, r.top() + 3, x, r.bottom() - 3);
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(x + 1, r.top() + 3, x + 1, r.bottom() - 3);
    }
}

} // namespace

TPalette::TPalette(int index, const QString &name, const QString &caption, int buttonWidth, bool wrapsWhenFloating,
                   TControlBar *bar)
    : QWidget(bar)
    , m_index(index)
    , m_caption(caption)
    , m_buttonWidth(buttonWidth)
    , m_wraps(wrapsWhenFloating)
    , m_bar(bar)
{
    registerPaletteProperties();
    setObjectName(name);
    setWindowTitle(caption);
    setAttribute(Qt::WA_Hover);
    // The bar learns of the palette only after its name and caption are set.
    bar->addPalette(this);
}

// The floating window belongs to the main window, which frees it.
TPalette::~TPalette() = default;

void TPalette::setCaption(const QString &caption)
{
    m_caption = caption;
    setWindowTitle(caption);
    if (m_window) {
        // The floating window's title drops the '&' mnemonic markers, which the docked caption
        // keeps.
        m_window->setWindowTitle(QString(caption).remove(QLatin1Char('&')));
        m_window->update();
    }
}

QToolButton *TPalette::addButton(QAction *action, QMenu *dropDown)
{
    auto *button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(m_buttonWidth, kButtonHeight);
    if (dropDown) {
        // The button runs its command; its arrow opens the drop-down menu.
        button->setMenu(dropDown);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        // A drop-down button keeps kButtonHeight but is kDropDownArrowWidth wider; e.g. a 23 px
        // button width becomes 36.
        button->setFixedSize(m_buttonWidth + kDropDownArrowWidth, kButtonHeight);
    }
    button->setFocusPolicy(Qt::NoFocus);
    // Hints stay up for kShownMs (3000 ms); their delay comes from THintStyle.
    button->setToolTipDuration(THintStyle::kShownMs);
    // The button carries its action's name, so every control can be told apart by name.
    button->setObjectName(action->objectName() + QStringLiteral("Button"));
    // m_items is the ordered list that sizing and layout walk.
    m_items.push_back(button);
    m_buttons.push_back(button);
    // Each addition lays the palette out again at once, so a docked palette grows with every item.
    relayoutButtons();
    return button;
}

void TPalette::addSeparator()
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(kSeparatorWidth, kButtonHeight);
    m_items.push_back(line);
    relayoutButtons();
}

int TPalette::minimumButtonWidth() const
{
    int widest = 0;
    for (QWidget *w : m_items)
        widest = std::max(widest, w->width());
    // The widest single item plus padding on both sides is the narrowest a wrapped palette may be,
    // so one item always fits in a row.
    return widest + 2 * kPadding;
}

QSize TPalette::dockedSize() const
{
    // Grip, padding, every item in one row and padding again; never narrower than minimumWidth,
    // and always kDockedHeight high.
    int width = kGripWidth + kPadding;
    for (QWidget *w : m_items)
        width += w->width();
    return QSize(std::max(width + kPadding, minimumWidth()), kDockedHeight);
}

QSize TPalette::wrappedSize(int width) const
{
    if (!m_wraps)
        return QSize(dockedSize().width() - kGripWidth, kButtonHeight + 2 * kPadding);
    // Rows hold as many items as fit; a row never starts with a separator.
    const int usable = std::max(width - 2 * kPadding, minimumButtonWidth() - 2 * kPadding);
    int x = 0, rows = 1, widest = 0;
    for (QWidget *w : m_items) {
        // A leading separator is skipped, and one that would overflow a row is dropped rather than
        // starting the next row.
        if (isSeparator(w) && x == 0)
            continue;
        if (x > 0 && x + w->width() > usable) {
            if (isSeparator(w))
                continue;
            ++rows;
            x = 0;
        }
        x += w->width();
        widest = std::max(widest, x);
    }
    // Example: items 23 px wide with 50 usable fit two to a row (46 px), so five buttons give
    // three rows and a width of 46 + 4 = 50.
    return QSize(widest + 2 * kPadding, rows * kButtonHeight + 2 * kPadding);
}

// Places items by the same row rules as wrappedSize, but from the widget's own width. Docked or
// non-wrapping palettes get an unbounded row that starts after the grip.
void TPalette::relayoutButtons()
{
    const bool floating = isFloating();
    const int left = floating ? kPadding : kGripWidth + kPadding;
    const int usable = floating && m_wraps ? std::max(width() - 2 * kPadding, minimumButtonWidth() - 2 * kPadding)
                                           : std::numeric_limits<int>::max();
    int x = 0, y = kPadding;
    for (QWidget *w : m_items) {
        if (isSeparator(w) && (x == 0 || x + w->width() > usable)) {
            w->hide(); // no separator at the start or end of a wrapped row
            continue;
        }
        if (x > 0 && x + w->width() > usable) {
            x = 0;
            y += kButtonHeight;
        }
        w->move(left + x, y);
        // Each placed item is shown again, undoing a hide from a layout at another width.
        w->show();
        x += w->width();
    }
    // Only a docked palette sizes itself; a floating one gets its geometry from
    // TPaletteWindow::fitToPalette.
    if (!floating)
        resize(dockedSize());
    updateGeometry();
    update();
}

bool TPalette::isFloating() const
{
    // Floating means being parented to the window right now; the window is kept after docking, so
    // its existence alone says nothing.
    return m_window && parentWidget() == m_window;
}

void TPalette::setPaletteVisible(bool visible)
{
    if (isFloating()) {
        // While floating, visibility belongs to the window, and the palette itself stays shown
        // inside it.
        m_window->setVisible(visible);
        setVisible(true);
    } else {
        setVisible(visible);
    }
}

bool TPalette::paletteVisible() const
{
    return isFloating() ? !m_window->isHidden() : !isHidden();
}

QRect TPalette::bounds() const
{
    // A hidden docked palette has no place of its own in the bar: the one it will take.
    if (!isFloating() && isHidden())
        return QRect(m_bar->wantedPosition(this), dockedSize());
    return geometry();
}

void TPalette::setBounds(const QRect &bounds)
{
    if (isFloating()) {
        // Only the width means something in a floating window: it decides the wrapping.
        m_floatWidth = bounds.width();
        m_window->fitToPalette();
        return;
    }
    // Docked, only the top-left counts, passed to the bar as the wanted position; the size comes
    // from dockedSize.
    m_bar->setWantedPosition(this, bounds.topLeft());
}

QSize TPalette::undockSize() const
{
    // Until a size is stored, the floating size is the wrapped block at the docked width.
    return m_undockSize.isValid() ? m_undockSize : wrappedSize(dockedSize().width());
}

void TPalette::setUndockSize(const QSize &size)
{
    m_undockSize = size;
}

quintptr TPalette::dockSite() const
{
    // A docked palette's site id is its parent widget's address, which dockInto compares with the
    // bar's address; 0 means floating.
    return isFloating() ? 0 : reinterpret_cast<quintptr>(parentWidget());
}

QRect TPalette::clientScreenRect() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

void TPalette::floatAt(const QRect &screenRect)
{
    // Read before reparenting, since paletteVisible depends on whether the palette floats.
    const bool wasShown = paletteVisible();
    if (!m_window)
        m_window = new TPaletteWindow(this, m_bar->window());
    if (parentWidget() != m_window) {
        setParent(m_window);
        show();
        // The bar lays out again so the room the palette held closes up.
        m_bar->relayout();
    }
    m_floatWidth = screenRect.width();
    // The width drives the wrapping, and the whole rectangle becomes the remembered undock size.
    m_undockSize = screenRect.size();
    relayoutButtons();
    m_window->placePalette(screenRect);
    m_window->setVisible(wasShown);
    emit floatingChanged(true);
}

void TPalette::dockInto(quintptr site)
{
    if (site != reinterpret_cast<quintptr>(m_bar))
        return; // palettes dock only into their control bar
    TControlBar *bar = m_bar;
    const bool wasFloating = isFloating();
    const bool wasShown = paletteVisible();
    // The palette returns to the bar at its wanted position, which a drop on the bar may have just
    // set.
    bar->dockPalette(this, m_bar->wantedPosition(this));
    if (m_window)
        m_window->hide();
    setVisible(wasShown);
    relayoutButtons();
    m_bar->relayout();
    // The signal fires only on a real change, not when a docked palette is docked again.
    if (wasFloating)
        emit floatingChanged(false);
}

QRect TPalette::gripRect() const
{
    return QRect(0, 0, kGripWidth, height());
}

void TPalette::paintEvent(QPaintEvent *)
{
    // A floating palette draws no grip, since its window draws the caption.
    if (isFloating())
        return;
    QPainter p(this);
    drawGrip(p, gripRect(), palette());
}

void TPalette::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on a docked palette's grip starts a drag; anything else gets the default
    // handling.
    if (isFloating() || event->button() != Qt::LeftButton || !gripRect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_grabOffset = event->position().toPoint();
    if (!m_outline)
        m_outline = new QRubberBand(QRubberBand::Rectangle);
    m_outline->setGeometry(QRect(event->globalPosition().toPoint() - m_grabOffset, size()));
    m_outline->show();
}

void TPalette::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        // With no drag under way, the cursor only shows the move shape over the grip.
        setCursor(gripRect().contains(event->position().toPoint()) && !isFloating() ? Qt::SizeAllCursor
                                                                                   : Qt::ArrowCursor);
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    // Over the bar the outline is the docked band; elsewhere the floating block.
    const QSize outline = m_bar->acceptsDropAt(global) ? dockedSize() : undockSize();
    m_outline->setGeometry(QRect(global - m_grabOffset, outline));
}

void TPalette::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    m_outline->hide();
    endDrag(event->globalPosition().toPoint());
}

void TPalette::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on the grip floats the palette beside where it was.
    if (!isFloating() && gripRect().contains(event->position().toPoint())) {
        m_dragging = false;
        if (m_outline)
            m_outline->hide();
        // The floating block appears 8 px below the palette's bottom edge, aligned with its left
        // edge, at its undock size.
        floatAt(QRect(mapToGlobal(QPoint(0, height() + 8)), undockSize()));
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TPalette::endDrag(const QPoint &globalPos)
{
    const QPoint topLeft = globalPos - m_grabOffset;
    // Over the bar only the wanted position changes and the palette stays docked; anywhere else it
    // floats with its top-left where the outline was.
    if (m_bar->acceptsDropAt(globalPos)) {
        m_bar->setWantedPosition(this, m_bar->mapFromGlobal(topLeft));
        return;
    }
    floatAt(QRect(topLeft, undockSize()));
}

// ---- the floating window ---------------------------------------------------------------

TPaletteWindow::TPaletteWindow(TPalette *palette, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
    , m_palette(palette)
{
    // The window takes its palette's name with "Window" appended.
    setObjectName(palette->objectName() + QStringLiteral("Window"));
    setWindowTitle(QString(palette->caption()).remove(QLatin1Char('&')));
    setMouseTracking(true);
    // Closing must not delete the window, since the palette keeps m_window and floats into it
    // again.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

QRect TPaletteWindow::closeButtonRect() const
{
    // A square at the caption's right end, kCaptionHeight - 3 px on a side, one pixel in from the
    // border.
    return QRect(width() - kBorder - kCaptionHeight + 1, kBorder + 1, kCaptionHeight - 3, kCaptionHeight - 3);
}

void TPaletteWindow::placePalette(const QRect &paletteScreenRect)
{
    fitToPalette();
    // The window is offset by the border and caption, so the palette's own top-left lands on the
    // requested point.
    move(paletteScreenRect.topLeft() - QPoint(kBorder, kBorder + kCaptionHeight));
}

void TPaletteWindow::fitToPalette()
{
    TPalette *p = m_palette;
    // A width set by floating or resizing wins; otherwise the default undock width applies.
    const int wanted = p->m_floatWidth > 0 ? p->m_floatWidth : p->undockSize().width();
    // The palette keeps the width asked for (at least one button, at least its minimum);
    // its height fits the rows.
    const int width = std::max(p->wrapsWhenFloating() ? std::max(wanted, p->minimumButtonWidth())
                                                      : p->wrappedSize(wanted).width(),
                               p->minimumWidth());
    // A non-wrapping palette always gets its single-row width, whatever width was asked for.
    const QSize block = p->wrappedSize(width);
    p->setGeometry(kBorder, kBorder + kCaptionHeight, width, block.height());
    // The layout is redone after setGeometry, because row breaks depend on the palette's new
    // width.
    p->relayoutButtons();
    setFixedSize(width + 2 * kBorder, block.height() + kCaptionHeight + 2 * kBorder);
}

void TPaletteWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = QWidget::palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect caption(kBorder, kBorder, width() - 2 * kBorder, kCaptionHeight - 1);
    QLinearGradient g(caption.topLeft(), caption.topRight());
    // The caption gradient runs left to right from dark blue (10, 36, 106) to light blue (166,
    // 202, 240).
    g.setColorAt(0, QColor(10, 36, 106));
    g.setColorAt(1, QColor(166, 202, 240));
    p.fillRect(caption, g);
    QFont f = font();
    f.setBold(true);
    // Bold text 4 px smaller than the caption, and it stops short of the close button.
    f.setPixelSize(kCaptionHeight - 4);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(caption.adjusted(3, 0, -kCaptionHeight, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QString(m_palette->caption()).remove(QLatin1Char('&')));
    // The close button: a small raised square with a cross.
    const QRect close = closeButtonRect();
    p.fillRect(close, pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(close.adjusted(0, 0, -1, -1));
    p.setPen(QPen(pal.color(QPalette::ButtonText), 1.5));
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cross = QRectF(close).adjusted(3, 3, -3.5, -3.5);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
}

TPaletteWindow::Drag TPaletteWindow::hitTest(const QPoint &pos) const
{
    if (m_palette->wrapsWhenFloating()) {
        // Side-edge resizing exists only for wrapping palettes, through a strip of kBorder + 2 px
        // at each side. At the caption's ends the strip wins over moving.
        if (pos.x() < kBorder + 2)
            return Drag::ResizeLeft;
        if (pos.x() >= width() - kBorder - 2)
            return Drag::ResizeRight;
    }
    if (pos.y() < kBorder + kCaptionHeight)
        return Drag::Move;
    return Drag::None;
}

void TPaletteWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (closeButtonRect().contains(pos)) {
        // The close button only hides the window and reports it through the palette's closedByUser
        // signal; the palette stays parented to the window.
        hide();
        emit m_palette->closedByUser();
        return;
    }
    m_drag = hitTest(pos);
    m_pressGlobal = event->globalPosition().toPoint();
    // Press point and geometry are the base every later move computes from, so motion adds no
    // drift.
    m_pressGeometry = geometry();
}

void TPaletteWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    const QPoint delta = global - m_pressGlobal;
    switch (m_drag) {
    case Drag::None: {
        // With no drag under way this only sets the cursor; mouse tracking is on, so it runs on
        // hover.
        const Drag over = hitTest(event->position().toPoint());
        setCursor(over == Drag::ResizeLeft || over == Drag::ResizeRight ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    case Drag::Move:
        move(m_pressGeometry.topLeft() + delta);
        return;
    case Drag::ResizeRight:
    case Drag::ResizeLeft: {
        // Dragging the left edge leftwards makes delta negative, so the sign is flipped to widen
        // the palette.
        const int change = m_drag == Drag::ResizeRight ? delta.x() : -delta.x();
        // Example: a 120 px window dragged 30 px wider asks for 150 - 2*kBorder, never less than
        // one item. wrappedSize then snaps that to the widest row that fits.
        m_palette->m_floatWidth = std::max(m_palette->minimumButtonWidth(), m_pressGeometry.width() + change - 2 * kBorder);
        // Whole buttons only: the width snaps to what the rows hold.
        m_palette->m_floatWidth = m_palette->wrappedSize(m_palette->m_floatWidth).width();
        fitToPalette();
        if (m_drag == Drag::ResizeLeft)
            move(m_pressGeometry.right() + 1 - width(), m_pressGeometry.top());
        // The new size is remembered as the undock size for later floats.
        m_palette->m_undockSize = m_palette->size();
        return;
    }
    }
}

void TPaletteWindow::mouseReleaseEvent(QMouseEvent *event)
{
    const Drag drag = m_drag;
    m_drag = Drag::None;
    // Only a caption drag can dock; a resize or a plain click just ends here.
    if (drag != Drag::Move)
        return;
    // Dropped on the control bar: the palette docks where the window's corner is.
    const QPoint global = event->globalPosition().toPoint();
    TControlBar *bar = m_palette->controlBar();
    if (bar->acceptsDropAt(global)) {
        // The window's top-left, not the cursor, becomes the wanted position in bar coordinates.
        bar->setWantedPosition(m_palette, bar->mapFromGlobal(geometry().topLeft()));
        m_palette->dockInto(reinterpret_cast<quintptr>(bar));
    }
}

void TPaletteWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on the caption docks the palette where it was before.
    if (hitTest(event->position().toPoint()) == Drag::Move && !closeButtonRect().contains(event->position().toPoint()))
        m_palette->dockInto(reinterpret_cast<quintptr>(m_palette->controlBar()));
}

} // namespace ov::app
