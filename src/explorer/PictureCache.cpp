#include "explorer/PictureCache.h"

#include <QStringList>

namespace ov::explorer {

PictureCache::~PictureCache()
{
    // Futures of std::async join in their destructors; wait here, in one place.
    for (auto &entry : m_loads)
        entry.second.wait();
}

void PictureCache::prefetch(const QString &path)
{
    if (path.isEmpty() || m_loads.count(path))
        return;
    m_loads.emplace(path, std::async(std::launch::async, [path] { return loadPicture(path); }).share());
}

PictureLoad PictureCache::take(const QString &path)
{
    prefetch(path);
    PictureLoad load = m_loads.at(path).get();
    // A failure is asked again next time (the file may be replaced meanwhile).
    if (!load.ok())
        m_loads.erase(path);
    return load;
}

void PictureCache::keepOnly(const QStringList &paths)
{
    for (auto it = m_loads.begin(); it != m_loads.end();) {
        if (paths.contains(it->first))
            ++it;
        else
            it = m_loads.erase(it);
    }
}

} // namespace ov::explorer
