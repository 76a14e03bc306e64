/*
 * Paints a grey rectangle offset behind each visible, non-window, non-push-button direct child of
 * a dialog.
 */
#include "tools/DialogShadow.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

namespace ov::tools {

void paintChildShadows(QWidget *dialog, int offset, int topExtra)
{
    QPainter p(dialog);
    for (QObject *o : dialog->children()) {
        auto *child = qobject_cast<QWidget *>(o);
        if (!child || !child->isVisible() || child->isWindow() || qobject_cast<QPushButton *>(child))
            continue;
        // With offset 3 and topExtra 2, a child at (10,10) sized 50x20 gives grey at (13,15) sized
        // 50x18.
        const QRect r = child->geometry().translated(offset, offset).adjusted(0, topExtra, 0, 0);
        p.fillRect(r, Qt::gray);
    }
}

} // namespace ov::tools
