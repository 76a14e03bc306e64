/*
 * Keeps the explorer's named-folder entries from an ini file in memory and writes every change
 * straight back to disk. Each add or remove reads the file afresh into a separate IniFile, applies
 * one edit to that copy and saves it through commit. m_ini is replaced only after the save
 * succeeds, so a failed write leaves the in-memory state untouched, and edits made to the file
 * since the last load are carried along instead of being overwritten.
 */
#include "explorer/DynamicEntries.h"

#include <QFileInfo>

#include <algorithm>

namespace ov::explorer {

bool DynamicEntries::load(QString *error)
{
    return m_ini.load(m_path, error);
}

bool DynamicEntries::exists() const
{
    return QFileInfo::exists(m_path);
}

std::optional<QString> DynamicEntries::folder(const QString &name) const
{
    return m_ini.value(QLatin1String(kSection), name);
}

// keyProblem is asked first, so a name the file cannot hold is reported as NotAKey even when it
// also collides. Both sides are then trimmed and compared without case: " Fotos " against an
// existing "fotos" gives Taken.
DynamicEntries::NameCheck DynamicEntries::checkName(const QString &name, const QStringList &taken)
{
    if (!ov::platform::IniFile::keyProblem(name).isEmpty())
        return NameCheck::NotAKey;
    const QString key = name.trimmed();
    const bool found = std::any_of(taken.cbegin(), taken.cend(), [&](const QString &t) {
        return QString::compare(t.trimmed(), key, Qt::CaseInsensitive) == 0;
    });
    return found ? NameCheck::Taken : NameCheck::Fine;
}

bool DynamicEntries::commit(const ov::platform::IniFile &changed, QString *error)
{
    // Saving comes first, and the new contents are taken over only on success; a failed save
    // returns false with m_ini unchanged.
    if (!changed.save(m_path, error))
        return false;
    m_ini = changed;
    return true;
}

bool DynamicEntries::add(const QString &name, const QString &folder, QString *error)
{
    if (const QString problem = ov::platform::IniFile::keyProblem(name); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    // Read again first: the file may have been edited since the window loaded it.
    ov::platform::IniFile current;
    if (!current.load(m_path, error))
        return false;
    if (!current.setValue(QLatin1String(kSection), name, folder)) {
        if (error)
            *error = QStringLiteral("the folder name cannot be written as one line");
        return false;
    }
    return commit(current, error);
}

bool DynamicEntries::remove(const QString &name, QString *error)
{
    ov::platform::IniFile current;
    if (!current.load(m_path, error))
        return false;
    if (!current.removeKey(QLatin1String(kSection), name)) {
        // A false result from removeKey is taken to mean the key is missing, so nothing is saved,
        // but the fresh read still replaces m_ini so that names() matches the file.
        m_ini = current; // already gone: nothing to write
        return true;
    }
    return commit(current, error);
}

QString DynamicEntries::netGrabberPath() const
{
    return m_ini.value(QStringLiteral("OV_NetGrabber"), QStringLiteral("AppPath"), QString());
}

} // namespace ov::explorer
