#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdlib>

namespace ov::test {

ScopedEnv::ScopedEnv(const char *name, const QString &value) : m_name(name)
{
    if (qEnvironmentVariableIsSet(name))
        m_old = qgetenv(name);
    qputenv(name, value.toLocal8Bit());
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        qputenv(m_name.constData(), *m_old);
    else
        qunsetenv(m_name.constData());
}

IsolatedRegistry::IsolatedRegistry()
    : m_env(std::make_unique<ScopedEnv>("ORVISTO_REGISTRY_DIR", m_dir.path()))
{
}

IsolatedDesktopHome::IsolatedDesktopHome()
{
    QDir().mkpath(dataHome());
    QDir().mkpath(configHome());
    m_data = std::make_unique<ScopedEnv>("XDG_DATA_HOME", dataHome());
    m_config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", configHome());
}

int runTool(const QString &program, const QStringList &args, QByteArray *output, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        return -1;
    }
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

SaneTestBackend::SaneTestBackend() : m_env(std::make_unique<ScopedEnv>("SANE_CONFIG_DIR", m_dir.path()))
{
    QFile dll(m_dir.filePath(QStringLiteral("dll.conf")));
    m_ready = dll.open(QIODevice::WriteOnly) && dll.write("test\n") == 5;
}

void SaneTestBackend::switchOff()
{
    QFile dll(m_dir.filePath(QStringLiteral("dll.conf")));
    dll.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

QString testDataDir()
{
    return qEnvironmentVariable("ORVISTO_TEST_DATA");
}

} // namespace ov::test
