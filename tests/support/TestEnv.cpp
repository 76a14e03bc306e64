#include "TestEnv.h"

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

QString testDataDir()
{
    return qEnvironmentVariable("ORVISTO_TEST_DATA");
}

} // namespace ov::test
