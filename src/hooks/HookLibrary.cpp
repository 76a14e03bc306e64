/*
 * Loads the first candidate path that loads and keeps it until destruction. Every query goes
 * through isLoaded, so without a library the path is empty and look-ups give null.
 */
#include "hooks/HookLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace ov::hooks {

QString HookLibrary::fileName()
{
    return QStringLiteral("libovtools32.so");
}

QStringList HookLibrary::candidatesFor(const QString &programFolder)
{
    // For /opt/app/bin the second candidate becomes /opt/app/lib/orvisto/libovtools32.so once
    // cleanPath folds the "..".
    return {QDir(programFolder).filePath(fileName()),
            QDir::cleanPath(programFolder + QStringLiteral("/../lib/orvisto/") + fileName())};
}

HookLibrary::HookLibrary(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        // Only regular files of the program's own folders, by their full path.
        if (!QFileInfo(candidate).isAbsolute() || !QFileInfo(candidate).isFile())
            continue;
        // A candidate that fails to load is dropped and the next is tried, so list order decides
        // which one wins.
        auto library = std::make_unique<QLibrary>(candidate);
        if (library->load()) {
            m_library = std::move(library);
            return;
        }
    }
}

HookLibrary::~HookLibrary()
{
    if (m_library)
        m_library->unload();
}

bool HookLibrary::isLoaded() const
{
    return m_library && m_library->isLoaded();
}

QString HookLibrary::path() const
{
    return isLoaded() ? m_library->fileName() : QString();
}

void *HookLibrary::resolve(const char *name) const
{
    return isLoaded() ? reinterpret_cast<void *>(m_library->resolve(name)) : nullptr;
}

} // namespace ov::hooks
