/*
 * Stores the slideshow settings as three DWORD values under one current-user key. It also drives a
 * BrowseNavigation one step per timer tick, turning the direction at either end when repeat is on.
 */
#include "explorer/Slideshow.h"

#include "explorer/BrowseNavigation.h"
#include "platform/Registry.h"

#include <algorithm>

namespace ov::explorer {

namespace {

const char kViewerKey[] = "Software\\Velantic\\Orvisto\\5.0\\GUI\\Viewer";

} // namespace

SlideSettings SlideSettings::load(ov::platform::Registry &registry)
{
    using namespace ov::platform;
    SlideSettings s;
    const auto key = RegKey::open(registry, Hive::CurrentUser, QLatin1String(kViewerKey), false);
    if (!key)
        return s;
    if (const auto v = key->readDword(QStringLiteral("Intervall")))
        s.intervalMs = int(std::clamp<qint64>(qint32(*v), 1000, 100000));
    if (const auto v = key->readDword(QStringLiteral("Repeat")))
        s.repeat = *v != 0;
    if (const auto v = key->readDword(QStringLiteral("SlideSite")))
        s.direction = *v == 0 ? 0 : 1;
    return s;
}

bool SlideSettings::save(ov::platform::Registry &registry) const
{
    using namespace ov::platform;
    Registry::Batch batch(registry);
    const auto key = RegKey::open(registry, Hive::CurrentUser, QLatin1String(kViewerKey), true);
    if (!key)
        return false;
    bool ok = key->writeDword(QStringLiteral("Intervall"), quint32(intervalMs));
    // Each write stands before && ok, so an earlier failure does not skip the later writes.
    ok = key->writeDword(QStringLiteral("Repeat"), repeat ? 1 : 0) && ok;
    ok = key->writeDword(QStringLiteral("SlideSite"), quint32(direction)) && ok;
    return batch.commit() && ok;
}

void Slideshow::start()
{
    m_timer.start(m_settings.intervalMs);
    m_running = true;
}

void Slideshow::stop()
{
    m_timer.stop();
    m_running = false;
}

bool Slideshow::tick(BrowseNavigation &nav)
{
    if (m_settings.direction == 0) {
        nav.prev();
        // For example, going backward with repeat: once prev() leaves the previous step disabled,
        // the next tick steps forward.
        if (m_settings.repeat && !nav.prevEnabled())
            m_settings.direction = 1;
    } else {
        nav.next();
        if (m_settings.repeat && !nav.nextEnabled())
            m_settings.direction = 0;
    }
    return true;
}

} // namespace ov::explorer
