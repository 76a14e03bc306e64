/*
 * Runs a private CUPS scheduler inside a temporary directory for print tests. The constructor
 * saves CUPS_SERVER. start writes the configuration, links the system filters, installs a backend
 * script, launches cupsd and points CUPS_SERVER at its socket. After lpstat reports the scheduler
 * running, it adds printer OVTEST, whose jobs land in jobFile(). waitForJob polls that file, and
 * the destructor stops cupsd and puts CUPS_SERVER back.
 */
#include "CupsFixture.h"

#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace ov::test {

namespace {

// Permissions are applied only when some are given. Otherwise the result depends on the open
// alone.
bool writeText(const QString &path, const QByteArray &text, QFile::Permissions permissions = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text);
    f.close();
    return permissions ? f.setPermissions(permissions) : true;
}

} // namespace

PrivateCups::PrivateCups()
{
    // Whether CUPS_SERVER was set at all is kept apart from its value, so the destructor can tell
    // unsetting from restoring.
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_oldServer = qgetenv("CUPS_SERVER");
}

// Asks cupsd to end and kills it after 5 s without exit, then waits again so the process is gone
// before CUPS_SERVER is reset.
PrivateCups::~PrivateCups()
{
    if (m_cupsd) {
        m_cupsd->terminate();
        if (!m_cupsd->waitForFinished(5000))
            m_cupsd->kill();
        m_cupsd->waitForFinished(2000);
    }
    if (m_hadServer)
        qputenv("CUPS_SERVER", m_oldServer);
    else
        qunsetenv("CUPS_SERVER");
}

bool PrivateCups::start(QString *error)
{
    const QString d = m_dir.path();
    for (const char *sub : {"etc", "etc/ppd", "spool", "spool/tmp", "cache", "state", "log", "bin", "bin/backend"})
        QDir().mkpath(d + QLatin1Char('/') + QLatin1String(sub));
    // The installed filters and helpers, plus our own backend that copies the job to a file.
    const QDir system(QStringLiteral("/usr/lib/cups"));
    // Everything in /usr/lib/cups except backend is linked into bin. cupsd then finds the
    // installed filters, but ovtest is the only backend.
    for (const QString &entry : system.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        if (entry != QLatin1String("backend"))
            QFile::link(system.filePath(entry), d + QStringLiteral("/bin/") + entry);
    }
    // Called with no arguments, the script lists its device for discovery. Otherwise it takes the
    // output path from DEVICE_URI after "ovtest:" and copies the print file ($6), or stdin, into a
    // .part file. The rename means jobFile appears only when complete, so waitForJob's size check
    // never sees half a job.
    const QByteArray backend =
        "#!/bin/sh\n"
        "if [ $# -eq 0 ]; then echo 'direct ovtest \"Unknown\" \"Orvisto test\"'; exit 0; fi\n"
        "out=${DEVICE_URI#ovtest:}\n"
        "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
        "mv \"$out.part\" \"$out\"\n";
    if (!writeText(d + QStringLiteral("/bin/backend/ovtest"), backend,
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *error = QStringLiteral("cannot write the backend");
        return false;
    }
    // encodeName gives the path in local 8-bit form, which is how the config files below must
    // spell it.
    const QByteArray dir = QFile::encodeName(d);
    writeText(d + QStringLiteral("/etc/cupsd.conf"),
              "Listen " + dir + "/cups.sock\n"
              "LogLevel warn\n"
              "WebInterface No\n"
              "Browsing No\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    writeText(d + QStringLiteral("/etc/cups-files.conf"),
              "ServerRoot " + dir + "/etc\n"
              "ServerBin " + dir + "/bin\n"
              "RequestRoot " + dir + "/spool\n"
              "TempDir " + dir + "/spool/tmp\n"
              "CacheDir " + dir + "/cache\n"
              "StateDir " + dir + "/state\n"
              "ErrorLog " + dir + "/log/error_log\n"
              "AccessLog " + dir + "/log/access_log\n"
              "PageLog " + dir + "/log/page_log\n"
              "FileDevice Yes\n"
              "Sandboxing Relaxed\n");
    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd->start(QStringLiteral("/usr/sbin/cupsd"),
                   {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/etc/cupsd.conf"), QStringLiteral("-s"),
                    d + QStringLiteral("/etc/cups-files.conf")});
    if (!m_cupsd->waitForStarted(5000)) {
        *error = QStringLiteral("cupsd did not start");
        return false;
    }
    // Set before polling so that lpstat, and later lpadmin, talk to this cupsd and not to a system
    // one.
    qputenv("CUPS_SERVER", QFile::encodeName(socket()));
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    // Polls every 100 ms. It gives up after 15 s, or as soon as cupsd has exited, reporting
    // cupsd's output together with its error_log.
    while (runTool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &out, 5000) != 0
           || !out.contains("scheduler is running")) {
        if (clock.elapsed() > 15000 || m_cupsd->state() == QProcess::NotRunning) {
            QFile log(d + QStringLiteral("/log/error_log"));
            log.open(QIODevice::ReadOnly);
            *error = QStringLiteral("cupsd is not answering: ") + QString::fromLocal8Bit(m_cupsd->readAll() + log.readAll());
            return false;
        }
        QThread::msleep(100);
    }
    // -E enables the printer and accepts jobs, while the raw model passes job bytes to the backend
    // unchanged.
    if (runTool(QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), QStringLiteral("OVTEST"), QStringLiteral("-E"), QStringLiteral("-v"),
                 QStringLiteral("ovtest:") + jobFile(), QStringLiteral("-m"), QStringLiteral("raw")},
                &out, 15000)
        != 0) {
        *error = QStringLiteral("lpadmin: ") + QString::fromLocal8Bit(out);
        return false;
    }
    return true;
}

// True once jobFile exists with a size above zero, checked every 100 ms until timeoutMs has
// passed.
bool PrivateCups::waitForJob(int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (QFileInfo(jobFile()).size() > 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace ov::test
