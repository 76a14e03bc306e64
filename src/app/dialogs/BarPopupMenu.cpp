#include "app/dialogs/BarPopupMenu.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QFontMetrics>
#include <QPainter>

namespace ov::app {

namespace {
constexpr int kBarWidth = 22;
// 16762880 as a Windows colour value: red 0, green 199, blue 255.
const QColor kBarColour(0, 199, 255);
} // namespace

TBarPopupMenu::TBarPopupMenu(const QString &caption, QWidget *parent) : QMenu(parent), m_caption(caption)
{
    setContentsMargins(kBarWidth, 0, 0, 0);
}

void TBarPopupMenu::paintEvent(QPaintEvent *event)
{
    QMenu::paintEvent(event);
    QPainter p(this);
    const QRect bar(0, 0, kBarWidth, height());
    QLinearGradient g(bar.bottomLeft(), bar.topLeft());
    g.setColorAt(0, Qt::black);
    g.setColorAt(1, kBarColour);
    p.fillRect(bar, g);
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    // The caption fits the bar: a short menu writes it smaller rather than cutting it.
    const int room = height() - 24;
    int size = 16;
    for (; size > 9; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(m_caption) <= room)
            break;
    }
    f.setPixelSize(size);
    p.setFont(f);
    p.setPen(Qt::white);
    p.translate(bar.left() + 3, bar.bottom() - 20);
    p.rotate(-90);
    p.drawText(QRect(0, 0, height(), kBarWidth - 4), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
}

} // namespace ov::app
