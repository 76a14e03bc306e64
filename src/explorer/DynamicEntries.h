#pragma once

#include "platform/IniFile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ov::explorer {

// The user's named folders of the directory explorer, section "Entrys" of OV5.ini, and the
// other values the program reads from that file. Every change is written at once, one line.
class DynamicEntries
{
public:
    static constexpr const char *kSection = "Entrys";

    explicit DynamicEntries(QString iniPath) : m_path(std::move(iniPath)) {}

    const QString &path() const { return m_path; }
    // Reads the file again. Returns false with the system's message when it cannot be read;
    // a file read only in part loads what it could and names the rest in problem().
    bool load(QString *error);
    QString problem() const { return m_ini.problem(); }
    bool exists() const;

    // The entry names in the order of the file.
    QStringList names() const { return m_ini.keys(QLatin1String(kSection)); }
    // The folder of an entry; nothing when the key is gone, "" when no folder was chosen.
    std::optional<QString> folder(const QString &name) const;

    enum class NameCheck { Fine, Taken, NotAKey };
    // Whether name can become a new entry next to the texts already shown: compared without
    // regard to case, as the file compares its keys.
    static NameCheck checkName(const QString &name, const QStringList &taken);

    // Writes key = name, value = folder. False with a message when the name cannot be a key
    // or the file cannot be written (then nothing changes, in memory or on disk).
    bool add(const QString &name, const QString &folder, QString *error);
    bool remove(const QString &name, QString *error);

    // "OV_NetGrabber" / "AppPath": the remote-capture program, empty when none.
    QString netGrabberPath() const;

private:
    bool commit(const ov::platform::IniFile &changed, QString *error);

    QString m_path;
    ov::platform::IniFile m_ini;
};

} // namespace ov::explorer
