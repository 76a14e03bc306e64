#pragma once

#include "app/workspace/ControlPlacement.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QAction;
class QRubberBand;
class QMenu;
class QToolButton;

namespace ov::app {

class TControlBar;
class TPaletteWindow;

// A tool palette: a flat row of tool buttons with a grip that sits in the control bar, or
// floats in its own small tool window where its buttons wrap to the window's width.
class TPalette : public QWidget, public IPlacedControl
{
    Q_OBJECT
public:
    TPalette(int index, const QString &name, const QString &caption, int buttonWidth, bool wrapsWhenFloating,
             TControlBar *bar);
    ~TPalette() override;

    int index() const { return m_index; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // A button that shows the action: its icon, hint, check and enabled state follow it.
    QToolButton *addButton(QAction *action, QMenu *dropDown = nullptr);
    void addSeparator();
    bool hasButtons() const { return !m_buttons.empty(); }
    const std::vector<QToolButton *> &buttons() const { return m_buttons; }

    bool isFloating() const;
    TPaletteWindow *floatingWindow() const { return m_window; }
    TControlBar *controlBar() const { return m_bar; }
    // Shows or hides the palette: its floating window while it floats, itself otherwise.
    void setPaletteVisible(bool visible);
    bool paletteVisible() const;

    // One row of buttons with the grip: the size it takes in the control bar.
    QSize dockedSize() const;
    // Size of the wrapped button block for a width (floating).
    QSize wrappedSize(int width) const;
    int minimumButtonWidth() const;
    int buttonSpan() const { return m_buttonWidth; }
    bool wrapsWhenFloating() const { return m_wraps; }
    void relayoutButtons();

    // IPlacedControl
    QRect bounds() const override;
    void setBounds(const QRect &bounds) override;
    QSize undockSize() const override;
    bool restoresUndockSize() const override { return false; }
    void setUndockSize(const QSize &size) override;
    quintptr dockSite() const override;
    bool isTopLevelWindow() const override { return false; }
    QRect clientScreenRect() const override;
    void floatAt(const QRect &screenRect) override;
    void dockInto(quintptr site) override;

    static constexpr int kGripWidth = 9;
    static constexpr int kButtonHeight = 22;
    static constexpr int kDockedHeight = 26;

signals:
    void floatingChanged(bool floating);
    // The user closed the floating window with its close button.
    void closedByUser();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class TPaletteWindow;
    QRect gripRect() const;
    void endDrag(const QPoint &globalPos);

    int m_index;
    QString m_caption;
    int m_buttonWidth;
    bool m_wraps;
    TControlBar *m_bar;
    QPointer<TPaletteWindow> m_window;
    std::vector<QWidget *> m_items; // buttons and separators in order
    std::vector<QToolButton *> m_buttons;
    QSize m_undockSize;
    int m_floatWidth = 0;
    // Dragging by the grip.
    bool m_dragging = false;
    QPoint m_grabOffset;
    QRubberBand *m_outline = nullptr;
};

// The small tool window of a floating palette: a caption bar with the palette's caption and
// a close button; the caption drags the window (dropped on the control bar it docks), the
// left and right edges change its width, and its height always fits the wrapped buttons.
class TPaletteWindow : public QWidget
{
    Q_OBJECT
public:
    TPaletteWindow(TPalette *palette, QWidget *owner);
    TPalette *palette() const { return m_palette; }
    static constexpr int kCaptionHeight = 15;
    static constexpr int kBorder = 2;
    // Window geometry that puts the palette's client area at the screen rectangle.
    void placePalette(const QRect &paletteScreenRect);
    void fitToPalette();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QRect closeButtonRect() const;
    enum class Drag { None, Move, ResizeLeft, ResizeRight };
    Drag hitTest(const QPoint &pos) const;

    TPalette *m_palette;
    Drag m_drag = Drag::None;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};

} // namespace ov::app
