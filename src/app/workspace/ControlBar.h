#pragma once

#include <QHash>
#include <QPoint>
#include <QWidget>

#include <vector>

namespace ov::app {

class TPalette;

// The control bar along the top of the main window: the menu tool bar and the docked tool
// palettes as bands in rows. Each band keeps the place the user gave it; the bar arranges
// them so none overlaps and grows or shrinks by whole rows.
class TControlBar : public QWidget
{
    Q_OBJECT
public:
    explicit TControlBar(QWidget *parent = nullptr);

    static constexpr int kRowHeight = 28;
    static constexpr int kMenuMinimumWidth = 227;

    // The menu tool bar: always docked, never narrower than 227 pixels.
    void setMenuBand(QWidget *menu);
    QWidget *menuBand() const { return m_menu; }
    void addPalette(TPalette *palette);

    // Docks the palette (or moves it when docked) with its top-left at the bar position.
    void dockPalette(TPalette *palette, const QPoint &barPos);
    void setWantedPosition(QWidget *band, const QPoint &barPos);
    QPoint wantedPosition(const QWidget *band) const;
    // True when a palette dropped at the screen point docks here.
    bool acceptsDropAt(const QPoint &globalPos) const;

    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void contextMenuRequested(const QPoint &globalPos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<QWidget *> visibleBands() const;
    std::vector<QRect> arranged(int width) const;
    QSize bandSize(QWidget *band) const;

    QWidget *m_menu = nullptr;
    std::vector<QWidget *> m_bands; // the menu first, then the palettes
    QHash<QWidget *, QPoint> m_wanted;
    bool m_arranging = false;
};

} // namespace ov::app
