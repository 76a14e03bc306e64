#include "TestEnv.h"

#include <QFile>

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
