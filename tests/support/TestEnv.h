#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace ov::test {

// Sets an environment variable for the life of the object and restores the old value.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QString &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    QByteArray m_name;
    std::optional<QByteArray> m_old;
};

// A private registry folder for one test: ORVISTO_REGISTRY_DIR points into a temporary folder.
class IsolatedRegistry
{
public:
    IsolatedRegistry();
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScopedEnv> m_env;
};

// Private desktop folders for one test: XDG_DATA_HOME and XDG_CONFIG_HOME point into a
// temporary folder (also for the desktop tools the test starts).
class IsolatedDesktopHome
{
public:
    IsolatedDesktopHome();
    QString dataHome() const { return m_dir.path() + QStringLiteral("/data"); }
    QString configHome() const { return m_dir.path() + QStringLiteral("/config"); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScopedEnv> m_data;
    std::unique_ptr<ScopedEnv> m_config;
};

// Runs a program with arguments and the current environment; its exit code with its output
// (standard output and errors together), or -1 when it could not run or did not end.
int runTool(const QString &program, const QStringList &args, QByteArray *output = nullptr, int timeoutMs = 30000);

// SANE's test backend switched on in a private configuration (SANE_CONFIG_DIR) for the
// life of the object; switchOff() leaves SANE without any backend.
class SaneTestBackend
{
public:
    SaneTestBackend();
    bool ready() const { return m_ready; }
    void switchOff();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScopedEnv> m_env;
    bool m_ready = false;
};

// Folder with the test pictures and other fixtures of the source tree.
QString testDataDir();

} // namespace ov::test
