/*
 * Exercises the single-instance channel. InstanceServer::acquire takes a per-user guard and
 * listens on a local socket at orvisto/orvisto32.sock in the runtime folder, and
 * sendToRunningInstance delivers framed messages to it. The sender blocks, so it runs on a
 * std::thread while the main thread pumps events for the server. The later tests use raw POSIX
 * sockets to flood the server, exhaust its file descriptors and send a frame slowly. They check
 * the bounds kMaxInstanceConnections and kInstanceFrameTimeoutMs.
 */
#include "platform/InstanceChannel.h"

#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ov::platform;

namespace {

class InstanceChannelTest : public ::testing::Test
{
protected:
    QTemporaryDir runtime;
    // Declaration order matters. runtime is built before env reads its path. env is destroyed
    // first, restoring the variable before the folder is removed.
    ov::test::ScopedEnv env{"XDG_RUNTIME_DIR", runtime.path()};

    // Sends from a helper thread while this thread runs the event loop for the server.
    static std::vector<InstanceMessage> sendAndCollect(InstanceServer &server, const InstanceMessage &m,
                                                       int expected, bool *sent)
    {
        std::vector<InstanceMessage> got;
        QObject::connect(&server, &InstanceServer::messageReceived, &server,
                         [&](const InstanceMessage &r) { got.push_back(r); });
        // -1 means the send is still running. The value is atomic because the helper thread writes
        // it while the main thread reads it.
        std::atomic<int> result{-1};
        std::thread t([&] { result = sendToRunningInstance(m, 3000) ? 1 : 0; });
        QElapsedTimer timer;
        timer.start();
        // Events are pumped until the sender has finished and the expected count has arrived, or
        // until 5 s have passed.
        while ((result < 0 || static_cast<int>(got.size()) < expected) && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The join comes after the loop, and the sender's own 3 s timeout bounds the wait.
        t.join();
        *sent = result == 1;
        return got;
    }
};

} // namespace

TEST_F(InstanceChannelTest, TheFirstInstanceHoldsTheGuardAndTheSecondReachesIt)
{
    InstanceServer first;
    ASSERT_TRUE(first.acquire());
    EXPECT_TRUE(anotherInstanceRuns());
    InstanceServer second;
    // While the first server holds the guard, a second acquire fails.
    EXPECT_FALSE(second.acquire()) << "only one instance per user";

    InstanceMessage m{InstanceMessage::SecondStart, QByteArray("/tmp/a.bmp")};
    bool sent = false;
    auto got = sendAndCollect(first, m, 1, &sent);
    EXPECT_TRUE(sent);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, InstanceMessage::SecondStart);
    EXPECT_EQ(got[0].payload, QByteArray("/tmp/a.bmp"));
}

TEST_F(InstanceChannelTest, CarriesLargePictureData)
{
    InstanceServer server;
    ASSERT_TRUE(server.acquire());
    QByteArray bitmap(8 * 1024 * 1024, '\x42');
    bool sent = false;
    // copyData packs a kind number together with the 8 MiB of data, and splitCopyData unpacks the
    // two again.
    auto got = sendAndCollect(server, InstanceMessage::copyData(1, bitmap), 1, &sent);
    ASSERT_EQ(got.size(), 1u);
    quint32 kind = 0;
    QByteArray data;
    ASSERT_TRUE(got[0].splitCopyData(&kind, &data));
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(data, bitmap);
}

TEST_F(InstanceChannelTest, NobodyListeningIsReportedNotWaitedFor)
{
    EXPECT_FALSE(anotherInstanceRuns());
    QElapsedTimer t;
    t.start();
    QString error;
    EXPECT_FALSE(sendToRunningInstance({InstanceMessage::Restore, {}}, 300, &error));
    // With a 300 ms timeout and nobody listening, the call must return well within 2 s.
    EXPECT_LT(t.elapsed(), 2000);
}

TEST_F(InstanceChannelTest, GarbageAndOversizedFramesAreDropped)
{
    InstanceServer server;
    ASSERT_TRUE(server.acquire());
    std::vector<InstanceMessage> got;
    QObject::connect(&server, &InstanceServer::messageReceived, [&](const InstanceMessage &m) { got.push_back(m); });
    // Two bad inputs: text with no frame header, and a header announcing an all-ones 32-bit
    // length.
    for (QByteArray bytes : {QByteArray("HELLO WORLD, not a frame"),
                             QByteArray("OV50\x04\xff\xff\xff\xff", 9) /* 4 GiB announced */}) {
        QLocalSocket s;
        s.connectToServer(runtime.path() + QStringLiteral("/orvisto/orvisto32.sock"));
        ASSERT_TRUE(s.waitForConnected(1000));
        s.write(bytes);
        s.waitForBytesWritten(1000);
        QElapsedTimer t;
        t.start();
        // Events are pumped so the server can read and hang up, with up to 2 s for the disconnect.
        while (s.state() == QLocalSocket::ConnectedState && t.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (s.state() == QLocalSocket::ConnectedState)
                s.waitForDisconnected(10);
        }
        EXPECT_EQ(s.state(), QLocalSocket::UnconnectedState) << "the server hangs up on a bad frame";
    }
    EXPECT_TRUE(got.empty());
}

TEST_F(InstanceChannelTest, TheRuntimeFolderIsPrivate)
{
    QString error;
    const QString folder = runtimeFolder(&error);
    ASSERT_FALSE(folder.isEmpty()) << error.toStdString();
    struct stat st;
    ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::chmod(folder.toLocal8Bit().constData(), 0755);
    // The folder is created with mode 0700, and once opened to 0755 it is refused.
    EXPECT_TRUE(runtimeFolder(&error).isEmpty()) << "a folder others can enter is refused";
    EXPECT_FALSE(error.isEmpty());
}

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A client that connects and then says nothing; a plain descriptor, so it costs the test
// process one file descriptor and no event-loop work. -1 when the server's backlog is full.
int halfOpenConnection(const QString &socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(socketPath);
    // addr is zero-filled and at most sun_path minus one byte is copied, so the path stays
    // terminated even when it is cut short.
    std::memcpy(addr.sun_path, p.constData(), std::min<std::size_t>(std::size_t(p.size()), sizeof addr.sun_path - 1));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when the server has hung up on the client (or the connection was reset).
bool hungUp(int fd)
{
    pollfd p{fd, POLLIN, 0};
    // The poll uses a zero timeout. With nothing ready, the server has not hung up yet.
    if (::poll(&p, 1, 0) != 1)
        return false;
    char c;
    // recv returns 0 on an orderly close and -1 on an error such as a reset. Either one, or a HUP
    // or ERR event, counts as hung up.
    return ::recv(fd, &c, 1, MSG_DONTWAIT) <= 0 || (p.revents & (POLLHUP | POLLERR));
}

void runEvents(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // As the program's own event loop does: objects given up are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

int openDescriptors()
{
    // The count of entries in /proc/self/fd gives the number of descriptors this process has open.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

// The soft limit of open files, lowered for one test and then put back.
class ScopedFileLimit
{
public:
    explicit ScopedFileLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        rlimit lowered = m_old;
        // The soft limit may not exceed the hard limit, so the request is clamped to it.
        lowered.rlim_cur = std::min(soft, m_old.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~ScopedFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_old); }

private:
    rlimit m_old{};
};

// Collects messages until `expected` arrived or the time is up.
std::vector<InstanceMessage> sendAndWait(InstanceServer &server, const InstanceMessage &m, int ms, bool *sent)
{
    std::vector<InstanceMessage> got;
    const auto connection = QObject::connect(&server, &InstanceServer::messageReceived, &server,
                                             [&](const InstanceMessage &r) { got.push_back(r); });
    std::atomic<int> result{-1};
    std::thread t([&] { result = sendToRunningInstance(m, 3000) ? 1 : 0; });
    QElapsedTimer timer;
    timer.start();
    while ((result < 0 || got.empty()) && timer.elapsed() < ms)
        runEvents(20);
    t.join();
    QObject::disconnect(connection);
    *sent = result == 1;
    return got;
}

} // namespace

TEST_F(InstanceChannelTest, AServerThatRanOutOfDescriptorsListensAgain)
{
    InstanceServer server;
    ASSERT_TRUE(server.acquire());
    const QString path = runtime.path() + QStringLiteral("/orvisto/orvisto32.sock");
    {
        ScopedFileLimit limit(256);
        // A client waits to be accepted while not one descriptor is left: accepting fails,
        // and the socket server gives up listening.
        const int client = halfOpenConnection(path);
        ASSERT_GE(client, 0);
        std::vector<int> fillers;
        // /dev/null is opened until open fails, which leaves no descriptor free for the server's
        // accept.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            fillers.push_back(fd);
        // During these 300 ms the server tries to accept the waiting client and fails.
        runEvents(300);
        for (int fd : fillers)
            ::close(fd);
        ::close(client);
    }
    runEvents(kInstanceFrameTimeoutMs / 2);
    bool sent = false;
    // The message must still arrive once the descriptors are free, which shows the server listens
    // again.
    auto got = sendAndWait(server, {InstanceMessage::Restore, QByteArray("again")}, 5000, &sent);
    EXPECT_TRUE(sent) << "the second start reaches the running program";
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].payload, QByteArray("again"));
}

TEST_F(InstanceChannelTest, HalfOpenConnectionsNeitherExhaustNorBlockTheServer)
{
    InstanceServer server;
    ASSERT_TRUE(server.acquire());
    const QString path = runtime.path() + QStringLiteral("/orvisto/orvisto32.sock");
    const int before = openDescriptors();
    std::vector<int> clients;
    int refused = 0;
    // Every tenth attempt runs events for 5 ms so the server accepts some of the clients.
    // Connections that fail are counted as refused.
    for (int i = 0; i < 1030; ++i) {
        const int fd = halfOpenConnection(path);
        if (fd >= 0)
            clients.push_back(fd);
        else
            ++refused;
        if (i % 10 == 9)
            runEvents(5);
    }
    runEvents(200);
    EXPECT_LE(server.connectionCount(), kMaxInstanceConnections);
    // Ours: the clients; the server's: its connections and a short queue, nothing more.
    EXPECT_LE(openDescriptors() - before - int(clients.size()), 3 * kMaxInstanceConnections);
    EXPECT_GT(refused, 0) << "a full backlog refuses further connections";

    // A real second start in the middle of the flood is served once silent ones are dropped.
    bool sent = false;
    // The window is 15 s, so silent connections have time to be dropped and free a slot.
    auto got = sendAndWait(server, {InstanceMessage::SecondStart, QByteArray("during the flood")}, 15000, &sent);
    EXPECT_TRUE(sent);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].payload, QByteArray("during the flood"));

    // This waits three frame timeouts plus 500 ms, after which every silent client must see the
    // server hang up.
    runEvents(3 * kInstanceFrameTimeoutMs + 500);
    int open = 0;
    for (int fd : clients)
        open += !hungUp(fd);
    EXPECT_EQ(open, 0) << "connections that send no frame are closed";
    EXPECT_EQ(server.connectionCount(), 0);
    for (int fd : clients)
        ::close(fd);
}

TEST_F(InstanceChannelTest, ASlowButSteadyLargeFrameStillArrives)
{
    InstanceServer server;
    ASSERT_TRUE(server.acquire());
    std::vector<InstanceMessage> got;
    QObject::connect(&server, &InstanceServer::messageReceived, [&](const InstanceMessage &m) { got.push_back(m); });
    QLocalSocket s;
    s.connectToServer(runtime.path() + QStringLiteral("/orvisto/orvisto32.sock"));
    ASSERT_TRUE(s.waitForConnected(1000));
    // The header first, the 64 MB announced arrive in pieces over 2.5 s.
    const QByteArray payload(64 << 20, 'p');
    InstanceMessage m = InstanceMessage::copyData(7, payload);
    QByteArray bytes("OV50", 4);
    bytes.append(char(m.kind));
    const quint32 len = quint32(m.payload.size());
    // The header is the four-byte tag, one kind byte and a little-endian 32-bit length. A length
    // of 0x01020304 would be sent as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes.append(char((len >> (8 * i)) & 0xff));
    s.write(bytes);
    QElapsedTimer t;
    t.start();
    for (int piece = 0; piece < 5; ++piece) {
        // The data goes in five equal pieces, with the last one also taking the remainder. The 500
        // ms pause after each piece spreads the frame over about 2.5 s.
        s.write(m.payload.mid(qsizetype(piece) * (m.payload.size() / 5),
                              piece == 4 ? -1 : m.payload.size() / 5));
        // The server runs in this same thread, so the socket only drains while events are pumped.
        // The loop gives up after 10 s.
        while (s.bytesToWrite() > 0 && t.elapsed() < 10000) {
            s.waitForBytesWritten(10);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        runEvents(500);
    }
    runEvents(300);
    ASSERT_EQ(got.size(), 1u);
    // Exactly one message arrives, and its payload is as long as the one sent.
    EXPECT_EQ(got[0].payload.size(), m.payload.size());
}
