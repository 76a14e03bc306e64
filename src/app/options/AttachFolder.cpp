#include "app/options/AttachFolder.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace ov::app {

namespace {
const QString kSection = QStringLiteral("Entrys");
const QString kKey = QStringLiteral("Attach");
}

AttachFolder::AttachFolder(Services services) : m_s(std::move(services)) {}

QString AttachFolder::folder() const
{
    return QDir(m_s.programFolder).filePath(QStringLiteral("Attach"));
}

QString AttachFolder::iniPath() const
{
    return QDir(m_s.programFolder).filePath(QStringLiteral("OV5.ini"));
}

bool AttachFolder::create()
{
    ov::platform::IniFile ini;
    QString error;
    if (!ini.load(iniPath(), &error))
        return false;
    if (!ini.contains(kSection, kKey)) {
        if (!ini.setValue(kSection, kKey, folder()) || !ini.save(iniPath(), &error))
            return false;
    }
    return QDir().mkpath(folder());
}

bool AttachFolder::remove()
{
    ov::platform::IniFile ini;
    QString error;
    if (!ini.load(iniPath(), &error))
        return false;
    if (ini.removeKey(kSection, kKey) && !ini.save(iniPath(), &error))
        return false;
    if (QFileInfo(folder()).isDir() && m_s.moveToTrash)
        m_s.moveToTrash(folder());
    return true;
}

int AttachFolder::empty()
{
    ov::platform::IniFile ini;
    QString error;
    if (!ini.load(iniPath(), &error))
        return 0;
    const QString recorded = ini.value(kSection, kKey, QString());
    if (recorded.isEmpty())
        return 0;
    const QFileInfo named(recorded);
    const QFileInfo own(folder());
    if (!named.isDir() || !own.isDir() || named.canonicalFilePath() != own.canonicalFilePath())
        return 0;
    int deleted = 0;
    QDir dir(own.canonicalFilePath());
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::remove(entry.filePath())) // a link goes, not what it points to
            ++deleted;
    return deleted;
}

} // namespace ov::app
