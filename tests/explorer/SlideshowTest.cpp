#include "explorer/BrowseNavigation.h"
#include "explorer/Slideshow.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ov::explorer;
using ov::platform::Hive;
using ov::platform::RegKey;
using ov::platform::Registry;

namespace {

class FakeTimer : public ISlideTimer
{
public:
    void start(int ms) override
    {
        running = true;
        interval = ms;
    }
    void stop() override { running = false; }
    bool running = false;
    int interval = 0;
};

const QString kViewer = QStringLiteral("Software\\Velantic\\Orvisto\\5.0\\GUI\\Viewer");

std::vector<int> run(Slideshow &show, BrowseNavigation &nav, int ticks)
{
    std::vector<int> seen;
    for (int i = 0; i < ticks; ++i) {
        show.tick(nav);
        seen.push_back(nav.index());
    }
    return seen;
}

} // namespace

TEST(Slideshow, RepeatTurnsAtBothEnds)
{
    FakeTimer timer;
    BrowseNavigation nav;
    nav.reset(3);
    Slideshow show(timer, {1000, true, 1});
    show.start();
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(timer.interval, 1000);
    EXPECT_EQ(run(show, nav, 6), (std::vector<int>{1, 2, 1, 0, 1, 2}));
    show.stop();
    EXPECT_FALSE(timer.running);
    EXPECT_FALSE(show.running());
}

TEST(Slideshow, BackwardRepeatTurnsAtTheFirstPicture)
{
    FakeTimer timer;
    BrowseNavigation nav;
    nav.reset(3);
    nav.last();
    Slideshow show(timer, {2000, true, 0});
    EXPECT_EQ(run(show, nav, 5), (std::vector<int>{1, 0, 1, 2, 1}));
}

TEST(Slideshow, WithoutRepeatItStaysOnTheLastPictureAndKeepsTicking)
{
    FakeTimer timer;
    BrowseNavigation nav;
    nav.reset(3);
    Slideshow show(timer, {1000, false, 1});
    show.start();
    EXPECT_EQ(run(show, nav, 5), (std::vector<int>{1, 2, 2, 2, 2}));
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(show.settings().direction, 1);
}

TEST(Slideshow, SettingsRoundTripAndClampWhatTheStoreHolds)
{
    Registry registry{QString()};
    const SlideSettings missing = SlideSettings::load(registry);
    EXPECT_EQ(missing.intervalMs, 2000);
    EXPECT_FALSE(missing.repeat);
    EXPECT_EQ(missing.direction, 1);

    ASSERT_TRUE((SlideSettings{7000, true, 0}.save(registry)));
    const SlideSettings back = SlideSettings::load(registry);
    EXPECT_EQ(back.intervalMs, 7000);
    EXPECT_TRUE(back.repeat);
    EXPECT_EQ(back.direction, 0);

    struct Stored
    {
        quint32 interval, direction;
        int wantInterval, wantDirection;
    };
    for (const Stored &s : {Stored{0, 5, 1000, 1}, Stored{500000, 1, 100000, 1}, Stored{0xFFFFFFFFu, 0, 1000, 0},
                            Stored{1500, 2, 1500, 1}}) {
        auto key = RegKey::open(registry, Hive::CurrentUser, kViewer, true);
        ASSERT_TRUE(key);
        key->writeDword(QStringLiteral("Intervall"), s.interval);
        key->writeDword(QStringLiteral("SlideSite"), s.direction);
        const SlideSettings loaded = SlideSettings::load(registry);
        EXPECT_EQ(loaded.intervalMs, s.wantInterval) << s.interval;
        EXPECT_EQ(loaded.direction, s.wantDirection) << s.direction;
    }
}
