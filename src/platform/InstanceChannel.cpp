#include "InstanceChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ov::platform {

namespace {

constexpr char kMagic[4] = {'O', 'V', '5', '0'};
constexpr int kHeaderSize = 9; // magic, kind, 32-bit length
// A large frame gets the time to arrive at this rate on top of the frame timeout.
constexpr qint64 kSlowestBytesPerSecond = 32ll << 20;
// How often a stopped server is noticed and started again.
constexpr int kListenCheckMs = 500;

bool peerIsSameUser(qintptr fd)
{
    struct ucred cred;
    socklen_t len = sizeof cred;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

bool ensurePrivateFolder(const QString &path, QString *error)
{
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st;
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()
        || (st.st_mode & 077) != 0) {
        if (error)
            *error = QStringLiteral("%1 is not a private folder of this user").arg(path);
        return false;
    }
    return true;
}

// Checks the peer when a connection is accepted, before it waits in the queue: a queued
// connection whose sender has finished and closed has no descriptor left to ask.
class SameUserServer : public QLocalServer
{
public:
    using QLocalServer::QLocalServer;

protected:
    void incomingConnection(quintptr socketDescriptor) override
    {
        if (!peerIsSameUser(qintptr(socketDescriptor))) {
            ::close(int(socketDescriptor));
            return;
        }
        QLocalServer::incomingConnection(socketDescriptor);
    }
};

QString socketPath(const QString &folder)
{
    return folder + QStringLiteral("/orvisto32.sock");
}

QByteArray frame(const InstanceMessage &m)
{
    QByteArray out(kMagic, 4);
    out.append(static_cast<char>(m.kind));
    const quint32 len = static_cast<quint32>(m.payload.size());
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((len >> (8 * i)) & 0xff));
    out.append(m.payload);
    return out;
}

quint32 readLe32(const char *p)
{
    return static_cast<quint8>(p[0]) | (static_cast<quint8>(p[1]) << 8) | (static_cast<quint8>(p[2]) << 16)
           | (static_cast<quint32>(static_cast<quint8>(p[3])) << 24);
}

} // namespace

InstanceMessage InstanceMessage::copyData(quint32 dataKind, const QByteArray &data)
{
    InstanceMessage m;
    m.kind = CopyData;
    for (int i = 0; i < 4; ++i)
        m.payload.append(static_cast<char>((dataKind >> (8 * i)) & 0xff));
    m.payload.append(data);
    return m;
}

bool InstanceMessage::splitCopyData(quint32 *dataKind, QByteArray *data) const
{
    if (kind != CopyData || payload.size() < 4)
        return false;
    *dataKind = readLe32(payload.constData());
    *data = payload.mid(4);
    return true;
}

QString runtimeFolder(QString *error)
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString folder;
    if (!xdg.isEmpty() && QDir(xdg).exists())
        folder = xdg + QStringLiteral("/orvisto");
    else
        folder = QStringLiteral("/tmp/orvisto-%1").arg(::getuid());
    return ensurePrivateFolder(folder, error) ? folder : QString();
}

InstanceServer::InstanceServer(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<ov::platform::InstanceMessage>();
}

InstanceServer::~InstanceServer()
{
    release();
}

void InstanceServer::release()
{
    if (m_server)
        m_server->close();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}

bool InstanceServer::acquire(QString *error)
{
    const QString folder = runtimeFolder(error);
    if (folder.isEmpty())
        return false;
    const QByteArray lockPath = QFile::encodeName(folder + QStringLiteral("/orvisto32.lock"));
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
        return false; // another instance holds the guard
    }
    m_path = socketPath(folder);
    m_server = new SameUserServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxInstanceConnections);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::onNewConnection);
    // The server closes itself (and removes the socket file) when accepting fails; we
    // never stop listening while we hold the guard.
    m_watchdog = new QTimer(this);
    m_watchdog->setInterval(kListenCheckMs);
    connect(m_watchdog, &QTimer::timeout, this, [this] {
        if (!m_server->isListening())
            listen(nullptr);
    });
    m_watchdog->start();
    listen(error); // when it fails we are still the only instance, reachable once it works
    return true;
}

bool InstanceServer::listen(QString *error)
{
    // We hold the guard, so a socket file left behind is stale.
    QLocalServer::removeServer(m_path);
    if (m_server->listen(m_path))
        return true;
    if (error)
        *error = m_server->errorString();
    return false;
}

void InstanceServer::onNewConnection()
{
    // Beyond the cap, connections wait in the server's short queue and then in the system's
    // backlog (which refuses more); each is taken when a served one ends.
    while (m_connections.size() < kMaxInstanceConnections) {
        QLocalSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        Connection c;
        c.deadline = new QTimer(socket);
        c.deadline->setSingleShot(true);
        connect(c.deadline, &QTimer::timeout, this, [this, socket] { drop(socket); }); // no frame in time
        c.deadline->start(kInstanceFrameTimeoutMs);
        m_connections.insert(socket, c);
        connect(socket, &QObject::destroyed, this, [this](QObject *gone) { m_connections.remove(gone); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readFrom(socket); // what arrived before the end still counts
            drop(socket);
        });
        readFrom(socket);
        // A connection that waited in the queue may have sent its frame and closed already.
        if (socket->state() == QLocalSocket::UnconnectedState)
            drop(socket);
    }
}

void InstanceServer::drop(QLocalSocket *socket)
{
    // The slot is free at once (not only when the socket is deleted), and a waiting
    // connection takes it.
    if (!m_connections.remove(socket))
        return;
    socket->abort();
    socket->deleteLater();
    QMetaObject::invokeMethod(this, &InstanceServer::onNewConnection, Qt::QueuedConnection);
}

void InstanceServer::readFrom(QLocalSocket *socket)
{
    // Frames may arrive in pieces; wait until the whole frame is there.
    while (socket->bytesAvailable() >= kHeaderSize) {
        QByteArray header = socket->peek(kHeaderSize);
        if (std::memcmp(header.constData(), kMagic, 4) != 0) {
            drop(socket);
            return;
        }
        const quint32 len = readLe32(header.constData() + 5);
        if (len > kMaxInstanceMessage) {
            drop(socket);
            return;
        }
        auto c = m_connections.find(socket);
        if (socket->bytesAvailable() < kHeaderSize + static_cast<qint64>(len)) {
            // A large frame may take longer, once per frame: a slow trickle is not waited for.
            if (c != m_connections.end() && !c->extended) {
                c->extended = true;
                c->deadline->start(c->deadline->remainingTime() + int(qint64(len) * 1000 / kSlowestBytesPerSecond));
            }
            return;
        }
        if (c != m_connections.end()) {
            c->extended = false;
            c->deadline->start(kInstanceFrameTimeoutMs); // the next frame has its own time
        }
        socket->read(kHeaderSize);
        InstanceMessage m;
        const quint8 kind = static_cast<quint8>(header[4]);
        m.payload = socket->read(len);
        if (kind < InstanceMessage::SecondStart || kind > InstanceMessage::CopyData)
            continue; // unknown kinds are ignored
        m.kind = static_cast<InstanceMessage::Kind>(kind);
        emit messageReceived(m);
    }
}

bool sendToRunningInstance(const InstanceMessage &message, int timeoutMs, QString *error)
{
    const QString folder = runtimeFolder(error);
    if (folder.isEmpty())
        return false;
    QLocalSocket socket;
    QDeadlineTimer deadline(timeoutMs);
    // The first instance may still be starting; try until the deadline.
    for (;;) {
        socket.connectToServer(socketPath(folder));
        if (socket.waitForConnected(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired()) {
            if (error)
                *error = socket.errorString();
            return false;
        }
        QThread::msleep(50);
    }
    if (!peerIsSameUser(socket.socketDescriptor())) {
        if (error)
            *error = QStringLiteral("the socket does not belong to this user");
        return false;
    }
    socket.write(frame(message));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
            if (error)
                *error = socket.errorString();
            return false;
        }
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(500);
    return true;
}

bool anotherInstanceRuns()
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return false;
    int fd = ::open(QFile::encodeName(folder + QStringLiteral("/orvisto32.lock")).constData(),
                    O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace ov::platform
