#pragma once

#include <QByteArray>
#include <QString>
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
