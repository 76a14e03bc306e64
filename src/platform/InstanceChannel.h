#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace ov::platform {

// A message for the running main program, sent over its per-user local socket.
struct InstanceMessage
{
    enum Kind : quint8 {
        SecondStart = 1, // payload: the new process's arguments, UTF-8, separated by NUL
        Restore = 2,     // bring the program back from the tray
        StartScan = 3,   // run the capture command of the current scan tool
        CopyData = 4,    // payload: 32-bit data kind (little endian), then the data
    };
    Kind kind = Restore;
    QByteArray payload;

    static InstanceMessage copyData(quint32 dataKind, const QByteArray &data);
    // For CopyData messages: the data kind and the data; false when the payload is too short.
    bool splitCopyData(quint32 *dataKind, QByteArray *data) const;
};

// Largest message accepted (a bitmap of an 8K screen at 32 bits fits).
constexpr qint64 kMaxInstanceMessage = 256ll * 1024 * 1024;

// Folder of the per-user runtime files: $XDG_RUNTIME_DIR/orvisto, else /tmp/orvisto-<uid>;
// created 0700 and refused when another user owns it or others can enter it.
QString runtimeFolder(QString *error = nullptr);

// The single-instance guard and the listening side of the main program's socket. It keeps
// listening whatever clients do: at most kMaxInstanceConnections connections are served at
// once (more wait in a short queue; the system refuses the rest), a connection that sends
// no complete frame within
// kInstanceFrameTimeoutMs (longer for large frames) is dropped, and when the server stops
// (accepting failed, say, because the process ran out of file descriptors) it listens anew.
constexpr int kMaxInstanceConnections = 32;
constexpr int kInstanceFrameTimeoutMs = 2000;

class InstanceServer : public QObject
{
    Q_OBJECT
public:
    explicit InstanceServer(QObject *parent = nullptr);
    ~InstanceServer() override;

    // True when this process is the only running main program; it then listens.
    // False when another instance holds the guard (or on error, with *error set).
    bool acquire(QString *error = nullptr);

    // Stops listening and gives the guard up, so that a program started now (a restart)
    // finds no running instance.
    void release();

    // Connections being served now.
    int connectionCount() const { return int(m_connections.size()); }

signals:
    void messageReceived(const ov::platform::InstanceMessage &message);

private:
    struct Connection
    {
        QTimer *deadline = nullptr;
        bool extended = false; // the deadline of the current frame was stretched for its size
    };

    bool listen(QString *error);
    void onNewConnection();
    void readFrom(QLocalSocket *socket);
    void drop(QLocalSocket *socket);

    int m_lockFd = -1;
    QString m_path;
    QLocalServer *m_server = nullptr;
    QTimer *m_watchdog = nullptr;
    QHash<QObject *, Connection> m_connections;
};

// Sends a message to the running main program; false when none listens.
bool sendToRunningInstance(const InstanceMessage &message, int timeoutMs = 2000, QString *error = nullptr);

// True when another process of ours holds the single-instance guard.
bool anotherInstanceRuns();

} // namespace ov::platform

Q_DECLARE_METATYPE(ov::platform::InstanceMessage)
