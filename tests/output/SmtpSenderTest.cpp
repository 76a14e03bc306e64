#include "output/SmtpSender.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <thread>

using namespace ov::output;

namespace {

// A server that takes connections and never says a word.
struct SilentServer
{
    QTcpServer server;
    QList<QTcpSocket *> held;
    SilentServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                held << s;
        });
    }
};

SmtpRequest requestTo(quint16 port)
{
    SmtpRequest r;
    r.server = parseSmtpServer(QStringLiteral("127.0.0.1:%1").arg(port));
    r.greetingName = QStringLiteral("test");
    r.envelopeFrom = "me@example.org";
    r.envelopeTo = {"ann@example.org"};
    r.message = "Subject: x\r\n\r\ny\r\n";
    return r;
}

// Runs the exchange on a thread of its own while this one serves; milliseconds taken.
qint64 runAside(const SmtpRequest &r, const std::atomic_bool *cancel, SmtpResult *result,
                std::function<void(qint64)> meanwhile = {})
{
    std::atomic_bool done{false};
    std::thread t([&] {
        *result = SmtpSender().send(r, {}, cancel);
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (meanwhile)
            meanwhile(timer.elapsed());
    }
    t.join();
    return timer.elapsed();
}

} // namespace

TEST(SmtpSender, ASilentServerTimesOutAndCancelStopsAtOnce)
{
    SilentServer silent;
    ASSERT_TRUE(silent.server.isListening());
    SmtpRequest r = requestTo(silent.server.serverPort());
    r.stallSeconds = 1;
    SmtpResult result;
    qint64 ms = runAside(r, nullptr, &result);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.cancelled);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_LT(ms, 8000) << "gave up after the stall time";

    r.stallSeconds = 60;
    std::atomic_bool cancel{false};
    ms = runAside(r, &cancel, &result, [&](qint64 elapsed) {
        if (elapsed > 300)
            cancel = true;
    });
    EXPECT_TRUE(result.cancelled) << qPrintable(result.error);
    EXPECT_LT(ms, 5000);

    // Nothing listens: refused, with a reason.
    const quint16 port = silent.server.serverPort();
    silent.server.close();
    r = requestTo(port);
    runAside(r, nullptr, &result);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
}
