// The inspector against plain X work measured in the same run:
// - its round with the pointer at rest, over a tree of 1 200 windows, against one round trip
//   to the X server (GetInputFocus);
// - moving the mark onto an element as large as the screen with the area inverted, until the
//   server has it on screen, against grabbing the same rectangle.
// Needs an X display (DISPLAY; bench/capture/inspector.sh starts one at 3840x2160); without
// one it says so and measures nothing.
#include "capture/ElementInspector.h"
#include "capture/ElementMark.h"
#include "platform/ScreenGrabber.h"
#include "platform/WindowElements.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace {

xcb_connection_t *g_other = nullptr; // the "other program" holding the tree

void buildTree()
{
    g_other = xcb_connect(nullptr, nullptr);
    xcb_screen_t *s = xcb_setup_roots_iterator(xcb_get_setup(g_other)).data;
    // 40 top-levels with 29 children each: 1 200 windows.
    for (int t = 0; t < 40; ++t) {
        const xcb_window_t top = xcb_generate_id(g_other);
        const uint32_t override[] = {1};
        xcb_create_window(g_other, XCB_COPY_FROM_PARENT, top, s->root, (t % 8) * 100, (t / 8) * 100, 300, 300, 1,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, override);
        for (int c = 0; c < 29; ++c) {
            const xcb_window_t child = xcb_generate_id(g_other);
            xcb_create_window(g_other, XCB_COPY_FROM_PARENT, child, top, (c % 6) * 45, (c / 6) * 45, 40, 40, 1,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        }
        xcb_map_subwindows(g_other, top);
        xcb_map_window(g_other, top);
    }
    std::free(xcb_get_input_focus_reply(g_other, xcb_get_input_focus(g_other), nullptr));
}

} // namespace

static void BM_InspectorRoundAtRest(benchmark::State &state)
{
    auto elements = ov::platform::createWindowElements();
    ov::capture::ElementInspector::Services s;
    s.elements = elements.get();
    ov::capture::ElementInspector inspector(s);
    inspector.tick(); // finds the element once
    for (auto _ : state)
        inspector.tick();
}
BENCHMARK(BM_InspectorRoundAtRest)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_BaselineRoundTrip(benchmark::State &state)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    for (auto _ : state)
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}
BENCHMARK(BM_BaselineRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

namespace {

// Waits until the server has done everything Qt sent it.
void syncWithServer()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    xcb_flush(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace

static void BM_MarkOntoWholeScreenArea(benchmark::State &state)
{
    auto grabber = ov::platform::createScreenGrabber();
    const QRect screen = grabber->screenRect();
    const QRect small(screen.center(), QSize(200, 150));
    ov::capture::ElementMark mark;
    for (auto _ : state) {
        state.PauseTiming();
        mark.show(small, true); // where the pointer was before
        syncWithServer();
        state.ResumeTiming();
        mark.show(screen, true);
        syncWithServer();
    }
    mark.hide();
    syncWithServer();
    state.SetLabel(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
}
BENCHMARK(BM_MarkOntoWholeScreenArea)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_BaselineGrabArea(benchmark::State &state)
{
    auto grabber = ov::platform::createScreenGrabber();
    const QRect screen = grabber->screenRect();
    for (auto _ : state) {
        QImage pixels = grabber->grabArea(screen);
        benchmark::DoNotOptimize(pixels.constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
}
BENCHMARK(BM_BaselineGrabArea)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("bench_inspector: no X display (DISPLAY), nothing measured\n");
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    buildTree();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xcb_disconnect(g_other);
    return 0;
}
