/*
 * Talks to the freedesktop FileManager1 service on the session bus. available checks with blocking
 * bus calls that the service is either registered now or can be activated on demand.
 * showProperties sends ShowItemProperties for one file without waiting for the reply.
 * createFileManager always returns this bus-backed object.
 */
#include "platform/FileManagerBus.h"

#include "platform/DesktopOpen.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>

namespace ov::platform {

namespace {

const char kService[] = "org.freedesktop.FileManager1";
const char kPath[] = "/org/freedesktop/FileManager1";

class BusFileManager : public IFileManager
{
public:
    bool available() const override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        const QDBusReply<bool> running = bus.interface()->isServiceRegistered(QLatin1String(kService));
        if (running.isValid() && running.value())
            return true;
        // A file manager that is not running yet still counts when the bus lists the service as
        // activatable, because the call will start it.
        const QDBusReply<QStringList> startable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
        return startable.isValid() && startable.value().contains(QLatin1String(kService));
    }

    bool showProperties(const QString &path, QString *error) override
    {
        // ShowItemProperties takes a list of URIs and a startup id; here these are one file URL of
        // the absolute path and an empty string.
        QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                           QLatin1String(kService), QStringLiteral("ShowItemProperties"));
        // The URL carries the name's bytes, whatever they are.
        call << QStringList{fileUrlOfPath(QFile::encodeName(QFileInfo(path).absoluteFilePath()))} << QString();
        // Not waited for: the file manager answers when its window is up.
        if (!QDBusConnection::sessionBus().send(call)) {
            if (error)
                *error = QDBusConnection::sessionBus().lastError().message();
            return false;
        }
        return true;
    }
};

} // namespace

std::unique_ptr<IFileManager> createFileManager()
{
    return std::make_unique<BusFileManager>();
}

} // namespace ov::platform
