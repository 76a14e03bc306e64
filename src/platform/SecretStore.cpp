#include "platform/SecretStore.h"

// libsecret's headers use "signals" as a name, which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

namespace ov::platform {

namespace {

QString key(const QString &service, const QString &account)
{
    return service + QChar(0) + account;
}

const SecretSchema *schema()
{
    static const SecretSchema s = {"org.velantic.Orvisto.Password",
                                   SECRET_SCHEMA_NONE,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

class SecretServiceStore : public ISecretStore
{
public:
    std::optional<QString> lookup(const QString &service, const QString &account) override
    {
        GError *error = nullptr;
        const QByteArray s = service.toUtf8(), a = account.toUtf8();
        gchar *secret = secret_password_lookup_sync(schema(), nullptr, &error, "service", s.constData(), "account",
                                                    a.constData(), nullptr);
        if (error)
            g_error_free(error);
        if (!secret)
            return std::nullopt;
        const QString value = QString::fromUtf8(secret);
        secret_password_free(secret);
        return value;
    }
    bool store(const QString &service, const QString &account, const QString &secret) override
    {
        GError *error = nullptr;
        const QByteArray s = service.toUtf8(), a = account.toUtf8(), p = secret.toUtf8();
        const QByteArray label = "Orvisto 5.0: " + s + " " + a;
        const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                                       p.constData(), nullptr, &error, "service", s.constData(),
                                                       "account", a.constData(), nullptr);
        if (error)
            g_error_free(error);
        return ok;
    }
    bool persistent() const override { return true; }
};

// A Secret Service answers: the session bus is set (no bus is started for us) and the
// service can be reached.
bool secretServiceAnswers()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    GError *error = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (error)
        g_error_free(error);
    if (!service)
        return false;
    // Only a service that owns its bus name answers lookups.
    gchar *owner = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(service));
    const bool answers = owner != nullptr;
    g_free(owner);
    g_object_unref(service);
    return answers;
}

} // namespace

std::optional<QString> MemorySecretStore::lookup(const QString &service, const QString &account)
{
    const auto it = m_secrets.constFind(key(service, account));
    if (it == m_secrets.constEnd())
        return std::nullopt;
    return *it;
}

bool MemorySecretStore::store(const QString &service, const QString &account, const QString &secret)
{
    m_secrets.insert(key(service, account), secret);
    return true;
}

namespace {

class FirstUseSecretStore : public ISecretStore
{
public:
    std::optional<QString> lookup(const QString &service, const QString &account) override
    {
        return real().lookup(service, account);
    }
    bool store(const QString &service, const QString &account, const QString &secret) override
    {
        return real().store(service, account, secret);
    }
    bool persistent() const override { return real().persistent(); }

private:
    ISecretStore &real() const
    {
        if (!m_real)
            m_real = makeSecretStore();
        return *m_real;
    }
    mutable std::unique_ptr<ISecretStore> m_real;
};

} // namespace

std::unique_ptr<ISecretStore> makeSecretStoreOnFirstUse()
{
    return std::make_unique<FirstUseSecretStore>();
}

std::unique_ptr<ISecretStore> makeSecretStore()
{
    if (secretServiceAnswers())
        return std::make_unique<SecretServiceStore>();
    return std::make_unique<MemorySecretStore>();
}

} // namespace ov::platform
