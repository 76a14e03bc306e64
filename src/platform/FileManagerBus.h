#pragma once

#include <QString>

#include <memory>

namespace ov::platform {

// The desktop's file manager as the freedesktop FileManager1 D-Bus interface offers it.
class IFileManager
{
public:
    virtual ~IFileManager() = default;
    // A file manager is running or can be started by the session bus.
    virtual bool available() const = 0;
    // Asks it to show the properties of a file; false with a message when the call fails.
    virtual bool showProperties(const QString &path, QString *error) = 0;
};

// On the session bus; without one, a file manager that is never available.
std::unique_ptr<IFileManager> createFileManager();

} // namespace ov::platform
