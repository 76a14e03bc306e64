#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace ov::platform {

// Passwords the program keeps for the user. Never written to the settings, a log or a
// message: the desktop's Secret Service holds them, or, without one, this run's memory.
class ISecretStore
{
public:
    virtual ~ISecretStore() = default;
    // nullopt when nothing is stored for the account.
    virtual std::optional<QString> lookup(const QString &service, const QString &account) = 0;
    virtual bool store(const QString &service, const QString &account, const QString &secret) = 0;
    // True when the secrets outlive the program (the Secret Service).
    virtual bool persistent() const = 0;
};

// Holds the secrets for this run only.
class MemorySecretStore : public ISecretStore
{
public:
    std::optional<QString> lookup(const QString &service, const QString &account) override;
    bool store(const QString &service, const QString &account, const QString &secret) override;
    bool persistent() const override { return false; }

private:
    QHash<QString, QString> m_secrets;
};

// The Secret Service of the session (libsecret) when one answers on the session bus, else
// a MemorySecretStore.
std::unique_ptr<ISecretStore> makeSecretStore();
// The same, decided at the first use: the window program does not ask the bus at start.
std::unique_ptr<ISecretStore> makeSecretStoreOnFirstUse();

} // namespace ov::platform
