#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace ov::app {

// What a side dock panel holds, as stored in its `DataStream` value: the panel's width as a
// little-endian 32-bit integer, then the layout: "OVDL", a 16-bit version, a 16-bit count
// and per docked window its class name (16-bit length, UTF-8), its height in the panel
// (32-bit) and whether it is shown (one byte); windows are listed top to bottom.
struct DockedWindow
{
    QString className;
    int height = 0;
    bool visible = true;
    bool operator==(const DockedWindow &) const = default;
};

struct DockPanelLayout
{
    int width = 0;
    std::vector<DockedWindow> windows;
    bool operator==(const DockPanelLayout &) const = default;
};

QByteArray encodeDockPanel(const DockPanelLayout &layout);
// nullopt for anything that is not exactly such a stream: a wrong mark or version, a
// count, length or size out of range, or bytes left over.
std::optional<DockPanelLayout> decodeDockPanel(const QByteArray &bytes);

} // namespace ov::app
