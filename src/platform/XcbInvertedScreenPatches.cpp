#include "InvertedScreenPatches.h"

#include "X11Window.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace ov::platform {

namespace {

constexpr uint8_t kShapeInput = 2; // the SHAPE extension's input kind

class XcbInvertedScreenPatches : public IInvertedScreenPatches
{
public:
    XcbInvertedScreenPatches(xcb_connection_t *c, int count) : m_c(c)
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        m_root = screen->root;
        m_depth = screen->root_depth;
        m_screen = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);

        // Copies from the root include the windows on it (ours too); no exposure events.
        m_invertGc = xcb_generate_id(c);
        m_copyGc = xcb_generate_id(c);
        // (Values in the order of their mask bits.)
        const uint32_t invert[] = {XCB_GX_COPY_INVERTED, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
        const uint32_t copy[] = {XCB_GX_COPY, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
        const uint32_t mask = XCB_GC_FUNCTION | XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES;
        xcb_create_gc(c, m_invertGc, m_root, mask, invert);
        xcb_create_gc(c, m_copyGc, m_root, mask, copy);

        // An empty input shape lets every click through to the window below.
        bool inputShape = false;
        if (const auto *ext = xcb_get_extension_data(c, &xcb_xfixes_id); ext && ext->present) {
            auto *v = xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr);
            inputShape = v && v->major_version >= 2;
            std::free(v);
        }
        xcb_xfixes_region_t empty = 0;
        if (inputShape) {
            empty = xcb_generate_id(c);
            xcb_xfixes_create_region(c, empty, 0, nullptr);
        }
        for (int i = 0; i < count; ++i) {
            Patch p;
            p.window = xcb_generate_id(c);
            const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1};
            xcb_create_window(c, XCB_COPY_FROM_PARENT, p.window, m_root, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                              XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
            if (inputShape)
                xcb_xfixes_set_window_shape_region(c, p.window, kShapeInput, 0, 0, empty);
            m_patches.push_back(p);
        }
        if (inputShape)
            xcb_xfixes_destroy_region(c, empty);
        xcb_flush(c);
    }

    ~XcbInvertedScreenPatches() override
    {
        for (const Patch &p : m_patches) {
            xcb_destroy_window(m_c, p.window);
            if (p.pixmap)
                xcb_free_pixmap(m_c, p.pixmap);
        }
        xcb_free_gc(m_c, m_invertGc);
        xcb_free_gc(m_c, m_copyGc);
        xcb_flush(m_c);
    }

    void show(const std::vector<QRect> &wanted) override
    {
        std::vector<QRect> rects;
        for (const QRect &r : wanted) {
            const QRect on = r.intersected(m_screen);
            if (!on.isEmpty() && rects.size() < m_patches.size())
                rects.push_back(on);
        }
        // Every new picture is taken while the old patches still stand, then the windows move.
        std::vector<xcb_pixmap_t> pictures;
        for (const QRect &r : rects) {
            const xcb_pixmap_t pm = xcb_generate_id(m_c);
            xcb_create_pixmap(m_c, m_depth, pm, m_root, static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height()));
            xcb_copy_area(m_c, m_root, pm, m_invertGc, static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()), 0, 0,
                          static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height()));
            // Under an old patch the screen already shows the inverted picture.
            for (const Patch &old : m_patches) {
                const QRect both = old.shown.intersected(r);
                if (both.isEmpty())
                    continue;
                xcb_copy_area(m_c, m_root, pm, m_copyGc, static_cast<int16_t>(both.x()), static_cast<int16_t>(both.y()),
                              static_cast<int16_t>(both.x() - r.x()), static_cast<int16_t>(both.y() - r.y()),
                              static_cast<uint16_t>(both.width()), static_cast<uint16_t>(both.height()));
            }
            pictures.push_back(pm);
        }
        for (size_t i = 0; i < m_patches.size(); ++i) {
            Patch &p = m_patches[i];
            if (i >= rects.size()) {
                unmap(p);
                continue;
            }
            const QRect &r = rects[i];
            const uint32_t background[] = {pictures[i]};
            xcb_change_window_attributes(m_c, p.window, XCB_CW_BACK_PIXMAP, background);
            if (p.pixmap)
                xcb_free_pixmap(m_c, p.pixmap); // the server keeps it while the window uses it
            p.pixmap = pictures[i];
            const uint32_t geometry[] = {static_cast<uint32_t>(r.x()), static_cast<uint32_t>(r.y()),
                                         static_cast<uint32_t>(r.width()), static_cast<uint32_t>(r.height()),
                                         XCB_STACK_MODE_ABOVE};
            xcb_configure_window(m_c, p.window,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                     | XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                                 geometry);
            if (p.shown.isEmpty())
                xcb_map_window(m_c, p.window);
            xcb_clear_area(m_c, 0, p.window, 0, 0, 0, 0);
            p.shown = r;
        }
        xcb_flush(m_c);
    }

    void hide() override
    {
        for (Patch &p : m_patches)
            unmap(p);
        xcb_flush(m_c);
    }

    QList<quint32> windowIds() const override
    {
        QList<quint32> ids;
        for (const Patch &p : m_patches)
            ids << p.window;
        return ids;
    }

private:
    struct Patch
    {
        xcb_window_t window = 0;
        xcb_pixmap_t pixmap = 0;
        QRect shown; // empty while unmapped
    };

    void unmap(Patch &p)
    {
        if (p.shown.isEmpty())
            return;
        xcb_unmap_window(m_c, p.window);
        p.shown = QRect();
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root = 0;
    uint8_t m_depth = 24;
    QRect m_screen;
    xcb_gcontext_t m_invertGc = 0;
    xcb_gcontext_t m_copyGc = 0;
    std::vector<Patch> m_patches;
};

} // namespace

std::unique_ptr<IInvertedScreenPatches> createInvertedScreenPatches(int count)
{
    if (!onX11())
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<XcbInvertedScreenPatches>(x11->connection(), count);
}

} // namespace ov::platform
