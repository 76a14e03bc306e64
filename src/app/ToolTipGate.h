#pragma once

#include <QObject>

#include <functional>

namespace ov::app {

// Tool-tips of every window on or off for the whole program (the option for control hints).
class ToolTipGate : public QObject
{
public:
    ToolTipGate(std::function<bool()> enabled, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool()> m_enabled;
};

} // namespace ov::app
