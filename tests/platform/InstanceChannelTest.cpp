#include "platform/InstanceChannel.h"

#include "TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ov::platform;

namespace {

class InstanceChannelTest : public ::testing::Test
{
protected:
    QTemporaryDir runtime;
    ov::test::ScopedEnv env{"XDG_RUNTIME_DIR", runtime.path()};

    // Sends from a helper thread while this thread runs the event loop for the server.
    static std::vector<InstanceMessage> sendAndCollect(InstanceServer &server, const InstanceMessage &m,
                                                       int expected, bool *sent)
    {
        std::vector<InstanceMessage> got;
        QObject::connect(&server, &InstanceServer::messageReceived, &server,
                         [&](const InstanceMessage &r) { got.push_back(r); });
        std::atomic<int> result{-1};
        std::thread t([&] { result = sendToRunningInstance(m, 3000) ? 1 : 0; });
        QElapsedTimer timer;
        timer.start();
        while ((result < 0 || static_cast<int>(got.size()) < expected) && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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
    EXPECT_LT(t.elapsed(), 2000);
}

TEST_F(InstanceChannelTest, GarbageAndOversizedFramesAreDropped)
{
    InstanceServer server;
    ASSERT_TRUE(server.acquire());
    std::vector<InstanceMessage> got;
    QObject::connect(&server, &InstanceServer::messageReceived, [&](const InstanceMessage &m) { got.push_back(m); });
    for (QByteArray bytes : {QByteArray("HELLO WORLD, not a frame"),
                             QByteArray("OV50\x04\xff\xff\xff\xff", 9) /* 4 GiB announced */}) {
        QLocalSocket s;
        s.connectToServer(runtime.path() + QStringLiteral("/orvisto/orvisto32.sock"));
        ASSERT_TRUE(s.waitForConnected(1000));
        s.write(bytes);
        s.waitForBytesWritten(1000);
        QElapsedTimer t;
        t.start();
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
    EXPECT_TRUE(runtimeFolder(&error).isEmpty()) << "a folder others can enter is refused";
    EXPECT_FALSE(error.isEmpty());
}
