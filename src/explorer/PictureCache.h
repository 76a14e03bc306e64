#pragma once

#include "explorer/PictureLoad.h"

#include <QString>

#include <future>
#include <map>

namespace ov::explorer {

// Decodes pictures on worker threads and keeps the few around the shown one, so a step to
// the next or the previous picture finds it ready.
class PictureCache
{
public:
    ~PictureCache();
    // Starts decoding when the file is not yet asked for.
    void prefetch(const QString &path);
    // The picture, waiting for its decoding when needed.
    PictureLoad take(const QString &path);
    // Drops everything except the named files (still running decodes finish unseen).
    void keepOnly(const QStringList &paths);
    void clear() { m_loads.clear(); }

private:
    std::map<QString, std::shared_future<PictureLoad>> m_loads;
};

} // namespace ov::explorer
