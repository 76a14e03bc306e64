#pragma once

#include <functional>

namespace ov::platform {
class Registry;
}

namespace ov::explorer {

class BrowseNavigation;

// The slideshow's settings, stored under GUI\Viewer.
struct SlideSettings
{
    int intervalMs = 2000; // Intervall
    bool repeat = false;   // Repeat
    int direction = 1;     // SlideSite: 1 forward, 0 backward

    // Missing values keep the defaults; stored values are clamped (1 to 100 s, 0 or 1).
    static SlideSettings load(ov::platform::Registry &registry);
    bool save(ov::platform::Registry &registry) const;
};

// The timer the slideshow runs on; the window hands in a real one, tests a fake.
class ISlideTimer
{
public:
    virtual ~ISlideTimer() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
};

// Steps the browser on each tick: forward as ">>>", backward as "<<<". With Repeat the
// direction turns where the step button has become disabled; without it the show stays on
// the last picture reached and keeps ticking.
class Slideshow
{
public:
    Slideshow(ISlideTimer &timer, SlideSettings settings) : m_timer(timer), m_settings(settings) {}

    const SlideSettings &settings() const { return m_settings; }
    void setSettings(const SlideSettings &settings) { m_settings = settings; }

    // Starts with the interval of the settings.
    void start();
    void stop();
    bool running() const { return m_running; }

    // One tick: steps nav; returns true when the picture should be shown anew.
    bool tick(BrowseNavigation &nav);

private:
    ISlideTimer &m_timer;
    SlideSettings m_settings;
    bool m_running = false;
};

} // namespace ov::explorer
