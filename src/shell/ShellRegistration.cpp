/*
 * Writes and removes the view verbs for each extension and one browser extension key, then gives a
 * plan read back from those keys to the desktop association service. apply sets the order: types
 * in shellItems order inside one registry batch, then the launcher key, then the commit, and only
 * then desktopPlan. A No from registerType stops the loop, and the questions and messages go
 * through the injected dialog service.
 */
#include "shell/ShellRegistration.h"

#include "app/dialogs/DialogService.h"
#include "i18n/TextSource.h"
#include "platform/Registry.h"

namespace ov::shell {

using ov::app::MsgButtons;
using ov::app::MsgIcon;
using ov::app::MsgResult;
using ov::platform::Hive;
using ov::platform::RegKey;

namespace {

const QString kDefault; // the key's default value

// Pairs a value name with its data for the launcher key's fixed list.
struct BrowserValue
{
    const char *name;
    QString data;
};

} // namespace

ShellRegistration::ShellRegistration(Services services) : m_s(std::move(services)) {}

QString ShellRegistration::launcherPath() const
{
    // An explicit launcherPath takes precedence; otherwise the launcher beside the program is
    // used.
    return m_s.launcherPath.isEmpty() ? launcherPathBeside(m_s.programPath) : m_s.launcherPath;
}

bool ShellRegistration::browserExtensionRegistered() const
{
    // Checks the key for the fixed identifier, not the one a request remembers.
    return m_s.registry->keyExists(Hive::LocalMachine, browserExtensionKey(browserExtensionGuid()));
}

ShellOutcome ShellRegistration::apply(const ShellRequest &request, const ov::i18n::ITextSource &texts,
                                      QWidget *parent)
{
    ShellOutcome outcome;
    // Starts with the request's identifier, so it is kept unless the launcher key is written
    // again.
    outcome.guid = request.guid;
    auto inform = [&](const QString &text) {
        // Information messages appear only when confirmations were asked for.
        if (request.confirmations)
            m_s.dialogs->messageBox(parent, QString(), text, MsgIcon::Information, MsgButtons::Ok);
    };

    bool saved = true;
    QString saveError;
    {
        ov::platform::Registry::Batch batch(*m_s.registry);
        // Stops before kAllTypesItem, the aggregate entry, and as soon as one type is refused,
        // which leaves every later type unchanged.
        for (int i = 0; i < kAllTypesItem && outcome.completed; ++i) {
            const QString &extension = shellItems()[i].extension;
            if (request.checked[i])
                outcome.completed = registerType(extension, request.confirmations, texts, parent);
            else
                unregisterType(extension);
        }
        // After a refusal the launcher key is neither written nor removed.
        if (outcome.completed) {
            if (request.browserEntries) {
                const QString guid = browserExtensionGuid();
                // Written under the fixed identifier, not request.guid. If opening fails, no
                // message is shown and the old identifier is kept.
                if (auto key = RegKey::open(*m_s.registry, Hive::LocalMachine, browserExtensionKey(guid), true)) {
                    // Exec holds the launcher path in quotes, and desktopPlan strips them again.
                    const BrowserValue values[] = {
                        {"ButtonText", QStringLiteral("Orvisto 5.0")},
                        {"MenuText", QStringLiteral("Orvisto 5.0")},
                        {"MenuStatusBar", QStringLiteral("Orvisto 5.0 IE-Extension")},
                        {"CLSID", QStringLiteral("{1FBA04EE-3024-11d2-8F1F-0000F87ABD16}")},
                        {"Default Visible", QStringLiteral("Yes")},
                        {"Exec", quoted(launcherPath())},
                        {"HotIcon", QStringLiteral(",5")},
                        {"Icon", QStringLiteral(",5")},
                    };
                    for (const BrowserValue &v : values)
                        key->writeString(QLatin1String(v.name), v.data);
                    outcome.guid = guid;
                    inform(QStringLiteral("IE-Erweiterung wurde registriert und IE wurde angepasst!"));
                }
            } else {
                // Removal uses the request's identifier. An empty one, or one containing a
                // backslash, gives an empty path and nothing is deleted. The message appears only
                // when a key existed and was deleted.
                const QString path = browserExtensionKey(request.guid);
                if (!path.isEmpty() && m_s.registry->keyExists(Hive::LocalMachine, path)
                    && m_s.registry->deleteKey(Hive::LocalMachine, path))
                    inform(QStringLiteral("Die IE-Erweiterung wurde entfernt!"));
            }
        }
        saved = batch.commit();
        if (!saved)
            saveError = m_s.registry->lastError();
    }
    if (!saved) {
        // Shown whether or not confirmations were asked for.
        m_s.dialogs->messageBox(parent, QString(), texts.GetText(QStringLiteral("showmsg_write_error_registry")) + saveError,
                                MsgIcon::Error, MsgButtons::Ok);
    }

    // The desktop follows the keys as they are now, also after a stop part-way.
    if (m_s.desktop) {
        QString error;
        // Runs even after a save error or a refusal, using whatever the keys hold now.
        if (!m_s.desktop->apply(desktopPlan(), &error)) {
            m_s.dialogs->messageBox(parent, QString(),
                                    texts.GetText(QStringLiteral("showmsg_desktop_files_not_written")) + error,
                                    MsgIcon::Error, MsgButtons::Ok);
        }
    }
    return outcome;
}

// Returns true in every case except a No to the replacement question, so a key that cannot be
// opened or written just moves the loop on to the next type.
bool ShellRegistration::registerType(const QString &extension, bool confirmations, const ov::i18n::ITextSource &texts,
                                     QWidget *parent)
{
    ov::platform::Registry &reg = *m_s.registry;
    // A key that cannot be opened is skipped without a message.
    auto extensionKey = RegKey::open(reg, Hive::ClassesRoot, extension, true);
    if (!extensionKey)
        return true;
    QString fileClass = extensionKey->readString(kDefault).value_or(QString());
    if (fileClass.isEmpty()) {
        // An extension without a class gets one named after it: .png becomes .png-File.
        fileClass = extension + QStringLiteral("-File");
        if (!extensionKey->writeString(kDefault, fileClass))
            return true;
    }
    auto commandKey = RegKey::open(reg, Hive::ClassesRoot, fileClass + QStringLiteral("\\shell\\view\\command"), true);
    if (!commandKey)
        return true;
    const QString existing = commandKey->readString(kDefault).value_or(QString());
    // Asked only when a command already exists and confirmations are on. Without confirmations the
    // existing command is replaced, even when it is already ours.
    if (!existing.isEmpty() && confirmations) {
        const QString question = texts.GetText(QStringLiteral("msgdlg_shell_ext_reg_1")) + extension
                                 + texts.GetText(QStringLiteral("msgdlg_shell_ext_reg_2")) + existing
                                 + texts.GetText(QStringLiteral("msgdlg_shell_ext_reg_3"));
        if (m_s.dialogs->messageBox(parent, QString(), question, MsgIcon::Confirmation, MsgButtons::YesNo)
            != MsgResult::Yes)
            return false;
    }
    // The program path is quoted and the file is passed as a quoted %1.
    if (!commandKey->writeString(kDefault, viewCommandFor(m_s.programPath)))
        return true;
    RegKey(reg, Hive::ClassesRoot, fileClass + QStringLiteral("\\shell\\view")).writeString(kDefault, viewVerbCaption());
    if (auto iconKey = RegKey::open(reg, Hive::ClassesRoot, fileClass + QStringLiteral("\\DefaultIcon"), true)) {
        // An icon that is already set is kept; only an empty one is filled.
        if (iconKey->readString(kDefault).value_or(QString()).isEmpty())
            iconKey->writeString(kDefault, defaultIconFor(m_s.programPath));
    }
    if (confirmations) {
        m_s.dialogs->messageBox(parent, QString(),
                                texts.GetText(QStringLiteral("msgdlg_shell_ext_reg_1")) + extension
                                    + texts.GetText(QStringLiteral("msgdlg_shell_ext_reg_4")),
                                MsgIcon::Information, MsgButtons::Ok);
    }
    return true;
}

// Removes only the view verb under the file class. The extension key, its class value and the icon
// stay. Nothing happens when the extension has no class.
void ShellRegistration::unregisterType(const QString &extension)
{
    ov::platform::Registry &reg = *m_s.registry;
    const auto extensionKey = RegKey::open(reg, Hive::ClassesRoot, extension, false);
    if (!extensionKey)
        return;
    const QString fileClass = extensionKey->readString(kDefault).value_or(QString());
    if (fileClass.isEmpty())
        return;
    const QString verb = fileClass + QStringLiteral("\\shell\\view");
    if (reg.keyExists(Hive::ClassesRoot, verb))
        reg.deleteKey(Hive::ClassesRoot, verb);
}

// A type counts as ours only when its view command is exactly what registerType writes for this
// program path. A verb from another program, or one written for a different path, is not ours.
ov::platform::AssociationPlan ShellRegistration::desktopPlan() const
{
    ov::platform::Registry &reg = *m_s.registry;
    ov::platform::AssociationPlan plan;
    plan.programName = QStringLiteral("Orvisto 5.0");
    plan.programPath = m_s.programPath;
    const QString ourCommand = viewCommandFor(m_s.programPath);
    for (int i = 0; i < kAllTypesItem; ++i) {
        ov::platform::AssociationPlan::Type type;
        type.extension = shellItems()[i].extension;
        if (const auto key = RegKey::open(reg, Hive::ClassesRoot, type.extension, false)) {
            const QString fileClass = key->readString(kDefault).value_or(QString());
            if (!fileClass.isEmpty()) {
                const RegKey command(reg, Hive::ClassesRoot, fileClass + QStringLiteral("\\shell\\view\\command"));
                // A missing value gives an empty optional, which compares unequal, so the type
                // stays not ours.
                type.ours = command.readString(kDefault) == ourCommand;
            }
        }
        plan.types.push_back(type);
    }
    // A launcher entry is added only when the key exists and its Exec value is not empty.
    if (const auto key = RegKey::open(reg, Hive::LocalMachine, browserExtensionKey(browserExtensionGuid()), false)) {
        const QString exec = unquoted(key->readString(QStringLiteral("Exec")).value_or(QString()));
        if (!exec.isEmpty()) {
            ov::platform::AssociationPlan::Launcher launcher;
            launcher.name = key->readString(QStringLiteral("ButtonText")).value_or(QString());
            launcher.comment = key->readString(QStringLiteral("MenuStatusBar")).value_or(QString());
            launcher.programPath = exec;
            // Yes is compared without regard to case.
            launcher.visible = key->readString(QStringLiteral("Default Visible")).value_or(QString())
                                   .compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
            plan.launcher = launcher;
        }
    }
    return plan;
}

} // namespace ov::shell
