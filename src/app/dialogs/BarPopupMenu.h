#pragma once

#include <QMenu>

namespace ov::app {

// A popup menu with a vertical caption bar on its left: 22 pixels wide, a gradient from
// black to the given colour, the caption written upwards in white bold.
class TBarPopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TBarPopupMenu(const QString &caption, QWidget *parent = nullptr);
    QString barCaption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};

} // namespace ov::app
