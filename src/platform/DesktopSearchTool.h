#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ov::platform {

// The desktop's own file-search window, opened on a folder: the first installed of a few
// known search programs, found on PATH and started detached with an argument list.
struct DesktopSearchCommand
{
    QString program; // full path
    QStringList arguments;
};

// nullopt when none of the programs is installed.
std::optional<DesktopSearchCommand> findDesktopSearch(const QString &folder);
// Starts it; false when none is installed or the start failed.
bool startDesktopSearch(const QString &folder);

} // namespace ov::platform
