#include "XServerSession.h"

#include <QDeadlineTimer>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace ov::test {

XServerSession::~XServerSession()
{
    stop();
}

bool XServerSession::start(QString *error, int width, int height, bool withWindowManager)
{
    // Xvfb picks a free display itself and writes its number to the pipe (-displayfd).
    int fds[2];
    if (::pipe(fds) != 0) {
        *error = QStringLiteral("pipe failed");
        return false;
    }
    m_xvfb = std::make_unique<QProcess>();
    m_xvfb->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_xvfb->setChildProcessModifier([wfd = fds[1], rfd = fds[0]] { ::close(rfd); (void)wfd; });
    m_xvfb->start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("+extension"),
                   QStringLiteral("XFIXES"), QStringLiteral("-ac")});
    ::close(fds[1]);
    if (!m_xvfb->waitForStarted(10000)) {
        ::close(fds[0]);
        *error = QStringLiteral("Xvfb does not start (is the package xvfb installed?)");
        return false;
    }
    QByteArray number;
    char c;
    QDeadlineTimer deadline(15000);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (!deadline.hasExpired()) {
        ssize_t n = ::read(fds[0], &c, 1);
        if (n == 1) {
            if (c == '\n')
                break;
            number.append(c);
        } else if (n == 0) {
            break;
        } else {
            QThread::msleep(10);
        }
    }
    ::close(fds[0]);
    if (number.isEmpty()) {
        *error = QStringLiteral("Xvfb did not report a display");
        stop();
        return false;
    }
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    m_oldDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", m_display.toLatin1());

    if (withWindowManager) {
        // On a machine busy with other builds the window manager can take long or give up
        // early: it gets three chances.
        bool running = false;
        for (int attempt = 0; attempt < 3 && !running; ++attempt) {
            if (m_wm) {
                m_wm->kill();
                m_wm->waitForFinished(3000);
            }
            m_wm = std::make_unique<QProcess>();
            m_wm->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_wm->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            running = m_wm->waitForStarted(10000) && waitForWindowManager(15000);
        }
        if (!running) {
            *error = QStringLiteral("the window manager (openbox) does not start");
            stop();
            return false;
        }
    }
    return true;
}

bool XServerSession::waitForWindowManager(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QByteArray out;
        if (run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                &out, 2000) == 0
            && out.contains("window id"))
            return true;
        if (m_wm && m_wm->state() == QProcess::NotRunning)
            return false; // it gave up: start it again
        QThread::msleep(50);
    }
    return false;
}

void XServerSession::stop()
{
    for (auto *p : {m_wm.get(), m_xvfb.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
    m_wm.reset();
    m_xvfb.reset();
    if (!m_display.isEmpty()) {
        if (m_oldDisplay.isEmpty())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_oldDisplay);
        m_display.clear();
    }
}

int XServerSession::run(const QString &program, const QStringList &args, QByteArray *out, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(timeoutMs))
        return -1;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace ov::test
