#pragma once

#include <QProcess>
#include <QString>

#include <memory>

namespace ov::test {

// Starts Xvfb on a free display and a window manager (openbox) on it, points DISPLAY there
// and takes both down again. Used once per X test program.
class XServerSession
{
public:
    XServerSession() = default;
    ~XServerSession();
    XServerSession(const XServerSession &) = delete;
    XServerSession &operator=(const XServerSession &) = delete;

    bool start(QString *error, int width = 1280, int height = 1024, bool withWindowManager = true);
    void stop();

    QString display() const { return m_display; }

    // Runs a command on this display (xdotool, import ...) and returns its exit code.
    static int run(const QString &program, const QStringList &args, QByteArray *out = nullptr,
                   int timeoutMs = 20000);

private:
    bool waitForWindowManager(int timeoutMs);

    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_wm;
    QString m_display;
    QByteArray m_oldDisplay;
};

} // namespace ov::test
