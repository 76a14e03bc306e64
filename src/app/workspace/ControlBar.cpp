/*
 * Hosts the menu tool bar and the docked palettes as bands along the top of the window. Each
 * band's wanted position is kept in m_wanted, and relayout passes the visible bands and their
 * sizes to arrangeBands, then applies the returned rectangles. The bar reports its height through
 * heightForWidth. An event filter on each band turns show, hide and layout requests into relayout
 * and turns palette context menus into contextMenuRequested.
 */
#include "app/workspace/ControlBar.h"

#include "app/workspace/BandLayout.h"
#include "app/workspace/Palette.h"

#include <QContextMenuEvent>
#include <QEvent>

#include <algorithm>

namespace ov::app {

TControlBar::TControlBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OVControlBar"));
    // A fixed height with height-for-width lets the parent layout ask heightForWidth, so the bar
    // gains or loses whole rows as its width changes.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TControlBar::setMenuBand(QWidget *menu)
{
    m_menu = menu;
    menu->setParent(this);
    // Put first so it is arranged ahead of the palettes, with its wanted place at the bar's
    // top-left corner.
    m_bands.insert(m_bands.begin(), menu);
    m_wanted.insert(menu, QPoint(0, 0));
    menu->installEventFilter(this);
    relayout();
}

void TControlBar::addPalette(TPalette *palette)
{
    // Not reparented here: visibleBands only takes bands whose parent is the bar, so a palette
    // parented elsewhere stays out of the layout until dockPalette reparents it.
    m_bands.push_back(palette);
    m_wanted.insert(palette, palette->pos());
    palette->installEventFilter(this);
    relayout();
}

void TControlBar::dockPalette(TPalette *palette, const QPoint &barPos)
{
    // Replaces any earlier wanted position; the palette is laid out only if addPalette already put
    // it in m_bands.
    m_wanted.insert(palette, barPos);
    if (palette->parentWidget() != this) {
        palette->setParent(this);
        palette->relayoutButtons();
        palette->installEventFilter(this);
    }
    relayout();
}

void TControlBar::setWantedPosition(QWidget *band, const QPoint &barPos)
{
    m_wanted.insert(band, barPos);
    relayout();
}

QPoint TControlBar::wantedPosition(const QWidget *band) const
{
    return m_wanted.value(const_cast<QWidget *>(band), band->pos());
}

bool TControlBar::acceptsDropAt(const QPoint &globalPos) const
{
    // A little slack below the bar, so a palette can start a new row.
    const QRect area = rect().adjusted(0, 0, 0, kRowHeight / 2);
    return isVisible() && area.contains(mapFromGlobal(globalPos));
}

QSize TControlBar::bandSize(QWidget *band) const
{
    if (band == m_menu)
        return QSize(std::max(kMenuMinimumWidth, band->sizeHint().width()), std::min(band->sizeHint().height(), kRowHeight));
    // Every band other than the menu is treated as a TPalette.
    return static_cast<TPalette *>(band)->dockedSize();
}

std::vector<QWidget *> TControlBar::visibleBands() const
{
    std::vector<QWidget *> out;
    for (QWidget *b : m_bands)
        if (b->parentWidget() == this && !b->isHidden())
            out.push_back(b);
    return out;
}

std::vector<QRect> TControlBar::arranged(int width) const
{
    std::vector<Band> bands;
    for (QWidget *b : visibleBands()) {
        const QSize s = bandSize(b);
        bands.push_back(Band{m_wanted.value(b, b->pos()), s.width(), s.height()});
    }
    return arrangeBands(bands, kRowHeight, width);
}

void TControlBar::relayout()
{
    // setGeometry on the bands can send events back through eventFilter into relayout; this flag
    // stops that re-entry.
    if (m_arranging)
        return;
    m_arranging = true;
    const auto bands = visibleBands();
    const auto placed = arranged(width());
    // placed holds one rectangle per entry of bands, in the same order, because arranged also
    // calls visibleBands.
    for (size_t i = 0; i < bands.size(); ++i)
        bands[i]->setGeometry(placed[i]);
    m_arranging = false;
    // Makes the parent layout ask heightForWidth again after rows were added or removed.
    updateGeometry();
}

QSize TControlBar::sizeHint() const
{
    return QSize(kMenuMinimumWidth, heightForWidth(std::max(width(), kMenuMinimumWidth)));
}

QSize TControlBar::minimumSizeHint() const
{
    return QSize(kMenuMinimumWidth, heightForWidth(std::max(width(), kMenuMinimumWidth)));
}

int TControlBar::heightForWidth(int width) const
{
    return bandsHeight(arranged(width), kRowHeight);
}

void TControlBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TControlBar::contextMenuEvent(QContextMenuEvent *event)
{
    emit contextMenuRequested(event->globalPos());
}

bool TControlBar::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::LayoutRequest:
        if (static_cast<QWidget *>(watched)->parentWidget() == this)
            relayout();
        break;
    case QEvent::ContextMenu:
        // The palettes and the free part of the menu bar offer the palette menu too.
        if (watched != m_menu) {
            emit contextMenuRequested(static_cast<QContextMenuEvent *>(event)->globalPos());
            // Consumed, so the palette shows no menu of its own; the menu band's event goes on to
            // normal handling.
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ov::app
