// Screen grabbing on X11 through xcb: MIT-SHM when the server offers it (one copy by the
// server into shared memory that the picture then owns), plain GetImage otherwise.
#include "ScreenGrabber.h"

#include "X11Window.h"

#include <QGuiApplication>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <vector>

namespace ov::platform {

namespace {

// The server leaves the fourth byte of a 32-bit pixel as padding, mostly 0. Screen pixels
// are opaque, and Format_RGB32 promises 0xFF there: anything reading the byte as alpha would
// otherwise see a transparent picture.
void makeOpaque(uchar *pixels, size_t bytes)
{
    auto *p = reinterpret_cast<uint32_t *>(pixels);
    const size_t n = bytes / 4;
    for (size_t i = 0; i < n; ++i)
        p[i] |= 0xff000000u;
}

template <typename T>
struct FreeReply
{
    void operator()(T *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// A shared-memory segment attached to us and to the X server. Pictures borrow a segment
// and hand it back when they are freed, so a grab neither copies nor touches new pages.
struct ShmSegment
{
    xcb_shm_seg_t seg = 0;
    int id = -1;
    uchar *data = nullptr;
    size_t size = 0;
};

class ShmPool
{
public:
    explicit ShmPool(xcb_connection_t *c) : m_c(c) {}
    ~ShmPool()
    {
        std::lock_guard lock(m_mutex);
        for (ShmSegment *s : m_free)
            destroy(s);
    }

    ShmSegment *take(size_t size)
    {
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_free.begin(); it != m_free.end(); ++it) {
                if ((*it)->size == size) {
                    ShmSegment *s = *it;
                    m_free.erase(it);
                    return s;
                }
            }
        }
        auto *s = new ShmSegment;
        s->size = size;
        s->id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (s->id < 0) {
            delete s;
            return nullptr;
        }
        s->data = static_cast<uchar *>(shmat(s->id, nullptr, 0));
        if (s->data == reinterpret_cast<uchar *>(-1)) {
            shmctl(s->id, IPC_RMID, nullptr);
            delete s;
            return nullptr;
        }
        s->seg = xcb_generate_id(m_c);
        Reply<xcb_generic_error_t> err(xcb_request_check(m_c, xcb_shm_attach_checked(m_c, s->seg, s->id, 0)));
        // Marked for removal now: the segment goes away with the last detach, even after a crash.
        shmctl(s->id, IPC_RMID, nullptr);
        if (err) {
            shmdt(s->data);
            delete s;
            return nullptr;
        }
        return s;
    }

    void give(ShmSegment *s)
    {
        std::lock_guard lock(m_mutex);
        if (m_free.size() < 2)
            m_free.push_back(s);
        else
            destroy(s);
    }

private:
    void destroy(ShmSegment *s)
    {
        xcb_shm_detach(m_c, s->seg);
        xcb_flush(m_c);
        shmdt(s->data);
        delete s;
    }

    xcb_connection_t *m_c;
    std::mutex m_mutex;
    std::vector<ShmSegment *> m_free;
};

struct Borrowed
{
    std::shared_ptr<ShmPool> pool;
    ShmSegment *segment;
};

void giveBack(void *info)
{
    auto *b = static_cast<Borrowed *>(info);
    b->pool->give(b->segment);
    delete b;
}

// Maps the pages of part of a segment in one call rather than one fault each (a kernel without
// the call leaves it to the faults), then makes the pixels opaque.
void prepareArrivedPixels(ShmSegment *segment, size_t from, size_t bytes)
{
    const size_t page = 4096, start = from & ~(page - 1);
    ::madvise(segment->data + start, from + bytes - start, MADV_POPULATE_WRITE);
    makeOpaque(segment->data + from, bytes);
}

// A screen area read into a ring of band-sized slots of one segment: one ShmGetImage request
// per band, sent as soon as its slot is free, so the server copies ahead while the readers
// work and the segment stays a few bands large. A band's answer means its rows are there.
class ShmRows : public IScreenRows
{
public:
    ShmRows(xcb_connection_t *c, xcb_window_t root, std::shared_ptr<ShmPool> pool, ShmSegment *segment,
            const QRect &area, int bandRows, int slotCount)
        : m_c(c), m_root(root), m_pool(std::move(pool)), m_segment(segment), m_area(area), m_bandRows(bandRows),
          m_slots(slotCount), m_rowBytes(size_t(area.width()) * 4),
          m_cookies(size_t((area.height() + bandRows - 1) / bandRows))
    {
        std::lock_guard lock(m_mutex);
        sendUpTo(m_slots);
    }

    ~ShmRows() override
    {
        // Every request is answered before the segment goes back: until then the server may
        // still be writing into it.
        for (int k = m_taken; k < m_sent; ++k) {
            xcb_generic_error_t *e = nullptr;
            std::free(xcb_shm_get_image_reply(m_c, m_cookies[size_t(k)], &e));
            std::free(e);
        }
        m_pool->give(m_segment);
    }

    QSize size() const override { return m_area.size(); }

    const uchar *waitForRow(int y) override
    {
        if (y < 0 || y >= m_area.height())
            return nullptr;
        const int band = y / m_bandRows;
        if (band < m_arrived.load(std::memory_order_acquire))
            return rowAt(y);
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (band < m_arrived.load(std::memory_order_relaxed))
                return rowAt(y);
            if (m_failed)
                return nullptr;
            if (!m_fetching && m_taken < m_sent) {
                // One thread takes the next answer, without the lock: the others may meanwhile
                // read arrived rows and free slots.
                m_fetching = true;
                const int k = m_taken++;
                lock.unlock();
                xcb_generic_error_t *e = nullptr;
                Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(m_c, m_cookies[size_t(k)], &e));
                Reply<xcb_generic_error_t> error(e);
                const bool ok = reply && !error;
                if (ok)
                    prepareArrivedPixels(m_segment, slotOffset(k), size_t(rowsOfBand(k)) * m_rowBytes);
                lock.lock();
                m_fetching = false;
                if (ok)
                    m_arrived.store(k + 1, std::memory_order_release);
                else
                    m_failed = true;
                m_changed.notify_all();
                continue;
            }
            // Another thread is taking an answer, or the band's slot still holds rows above.
            m_changed.wait(lock);
        }
    }

    void doneBefore(int y) override
    {
        std::lock_guard lock(m_mutex);
        const int free = std::min(std::max(y, 0) / m_bandRows, m_arrived.load(std::memory_order_relaxed));
        if (free <= m_released)
            return;
        m_released = free;
        sendUpTo(m_released + m_slots);
        m_changed.notify_all();
    }

private:
    int rowsOfBand(int k) const { return std::min(m_bandRows, m_area.height() - k * m_bandRows); }
    size_t slotOffset(int k) const { return size_t(k % m_slots) * size_t(m_bandRows) * m_rowBytes; }
    const uchar *rowAt(int y) const
    {
        return m_segment->data + slotOffset(y / m_bandRows) + size_t(y % m_bandRows) * m_rowBytes;
    }

    // Under the lock.
    void sendUpTo(int limit)
    {
        const int bands = int(m_cookies.size());
        if (m_sent >= std::min(limit, bands))
            return;
        for (; m_sent < std::min(limit, bands); ++m_sent) {
            const int y = m_sent * m_bandRows;
            m_cookies[size_t(m_sent)] = xcb_shm_get_image(
                m_c, m_root, static_cast<int16_t>(m_area.x()), static_cast<int16_t>(m_area.y() + y),
                static_cast<uint16_t>(m_area.width()), static_cast<uint16_t>(rowsOfBand(m_sent)), ~0u,
                XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment->seg, static_cast<uint32_t>(slotOffset(m_sent)));
        }
        xcb_flush(m_c);
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root;
    std::shared_ptr<ShmPool> m_pool;
    ShmSegment *m_segment;
    const QRect m_area;
    const int m_bandRows, m_slots;
    const size_t m_rowBytes;
    std::vector<xcb_shm_get_image_cookie_t> m_cookies;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_sent = 0;      // requests sent, in band order
    int m_taken = 0;     // answers taken (or being taken)
    int m_released = 0;  // bands whose slot may take a later band
    bool m_fetching = false;
    bool m_failed = false;
    std::atomic<int> m_arrived{0}; // bands whose rows may be read
};

class XcbScreenGrabber : public IScreenGrabber
{
public:
    explicit XcbScreenGrabber(xcb_connection_t *c) : m_c(c)
    {
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        m_root = m_screen->root;
        m_depth = m_screen->root_depth;
        const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c, &xcb_shm_id);
        if (shm && shm->present && m_depth >= 24 && qEnvironmentVariableIsEmpty("ORVISTO_NO_SHM"))
            m_pool = std::make_shared<ShmPool>(c);
        const xcb_query_extension_reply_t *fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
        if (fixes && fixes->present) {
            Reply<xcb_xfixes_query_version_reply_t> v(
                xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
            m_hasFixes = v != nullptr;
        }
    }

    QRect screenRect() const override
    {
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, m_root), nullptr));
        return g ? QRect(0, 0, g->width, g->height) : QRect(0, 0, m_screen->width_in_pixels, m_screen->height_in_pixels);
    }

    QImage grabArea(const QRect &wanted) override
    {
        const QRect r = wanted.normalized().intersected(screenRect());
        if (r.isEmpty())
            return QImage();
        if (m_pool) {
            QImage image = grabShm(r);
            if (!image.isNull())
                return image;
        }
        return grabPlain(r);
    }

    std::optional<QRect> activeWindowRect(bool withFrame) override
    {
        const xcb_atom_t active = atom("_NET_ACTIVE_WINDOW");
        Reply<xcb_get_property_reply_t> prop(xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, m_root, active, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (!prop || xcb_get_property_value_length(prop.get()) < 4)
            return std::nullopt;
        xcb_window_t w = *static_cast<xcb_window_t *>(xcb_get_property_value(prop.get()));
        if (w == XCB_WINDOW_NONE)
            return std::nullopt;
        if (withFrame)
            w = topLevelAncestor(w);
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, w), nullptr));
        if (!g)
            return std::nullopt;
        Reply<xcb_translate_coordinates_reply_t> t(
            xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, w, m_root, 0, 0), nullptr));
        if (!t)
            return std::nullopt;
        // The frame's border belongs to the frame.
        const int border = withFrame ? g->border_width : 0;
        return QRect(t->dst_x - border, t->dst_y - border, g->width + 2 * border, g->height + 2 * border);
    }

    std::optional<PointerImage> pointer() override
    {
        if (!m_hasFixes)
            return std::nullopt;
        Reply<xcb_xfixes_get_cursor_image_reply_t> c(
            xcb_xfixes_get_cursor_image_reply(m_c, xcb_xfixes_get_cursor_image(m_c), nullptr));
        if (!c || c->width == 0 || c->height == 0)
            return std::nullopt;
        const uint32_t *pixels = xcb_xfixes_get_cursor_image_cursor_image(c.get());
        if (xcb_xfixes_get_cursor_image_cursor_image_length(c.get()) < c->width * c->height)
            return std::nullopt;
        PointerImage p;
        p.image = QImage(c->width, c->height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < c->height; ++y)
            std::memcpy(p.image.scanLine(y), pixels + static_cast<size_t>(y) * c->width, c->width * 4u);
        p.hotSpot = QPoint(c->xhot, c->yhot);
        p.position = QPoint(c->x, c->y);
        return p;
    }

    std::optional<QRect> windowRectAt(const QPoint &point) override
    {
        xcb_window_t found = XCB_WINDOW_NONE;
        xcb_window_t parent = m_root;
        for (int depth = 0; depth < 64; ++depth) {
            Reply<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(
                m_c,
                xcb_translate_coordinates(m_c, m_root, parent, static_cast<int16_t>(point.x()),
                                          static_cast<int16_t>(point.y())),
                nullptr));
            if (!t || t->child == XCB_WINDOW_NONE)
                break;
            found = parent = t->child;
        }
        if (found == XCB_WINDOW_NONE)
            return std::nullopt;
        return rectOnRoot(found);
    }

private:
    std::optional<QRect> rectOnRoot(xcb_window_t w)
    {
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, w), nullptr));
        Reply<xcb_translate_coordinates_reply_t> t(
            xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, w, m_root, 0, 0), nullptr));
        if (!g || !t)
            return std::nullopt;
        return QRect(t->dst_x, t->dst_y, g->width, g->height);
    }

    xcb_atom_t atom(const char *name)
    {
        Reply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    xcb_window_t topLevelAncestor(xcb_window_t w)
    {
        for (int guard = 0; guard < 32; ++guard) {
            Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, w), nullptr));
            if (!tree || tree->parent == m_root || tree->parent == XCB_WINDOW_NONE)
                return w;
            w = tree->parent;
        }
        return w;
    }

    QImage::Format formatOfDepth() const
    {
        return m_depth >= 24 ? QImage::Format_RGB32 : (m_depth == 16 ? QImage::Format_RGB16 : QImage::Format_RGB555);
    }

    QImage grabShm(const QRect &r)
    {
        const size_t bytes = static_cast<size_t>(r.width()) * r.height() * 4;
        ShmSegment *seg = m_pool->take(bytes);
        if (!seg)
            return QImage();
        xcb_generic_error_t *e = nullptr;
        Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
            m_c,
            xcb_shm_get_image(m_c, m_root, static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                              static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height()), ~0u,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, seg->seg, 0),
            &e));
        Reply<xcb_generic_error_t> error(e);
        if (!reply || error) {
            m_pool->give(seg);
            return QImage();
        }
        // Depth 24 and 32 servers hand out 32-bit pixels: xRGB, Format_RGB32 once the padding
        // byte is made opaque.
        prepareArrivedPixels(seg, 0, bytes);
        return QImage(seg->data, r.width(), r.height(), r.width() * 4, QImage::Format_RGB32, giveBack,
                      new Borrowed{m_pool, seg});
    }

    std::unique_ptr<IScreenRows> readRows(const QRect &wanted, int rowsHeld) override
    {
        const QRect r = wanted.normalized().intersected(screenRect());
        if (r.isEmpty())
            return nullptr;
        if (!m_pool)
            return IScreenGrabber::readRows(r, rowsHeld);
        // Bands of about 2 MB: small enough that the first arrives soon, large enough that a
        // 4K screen needs only a few requests; smaller for a reader that holds few rows. Any
        // rowsHeld consecutive rows touch at most ceil(rowsHeld / bandRows) + 1 bands; one
        // slot more lets the server copy ahead.
        const int bytesRows = static_cast<int>((size_t(2) << 20) / (static_cast<size_t>(r.width()) * 4));
        const int bandRows = std::max(16, std::min(bytesRows, std::max(rowsHeld, 1) / 2));
        const int bands = (r.height() + bandRows - 1) / bandRows;
        const int slotCount = std::min(bands, (std::max(rowsHeld, 1) + bandRows - 1) / bandRows + 2);
        ShmSegment *seg = m_pool->take(static_cast<size_t>(slotCount) * bandRows * r.width() * 4);
        if (!seg)
            return IScreenGrabber::readRows(r, rowsHeld);
        return std::make_unique<ShmRows>(m_c, m_root, m_pool, seg, r, bandRows, slotCount);
    }

    QImage grabPlain(const QRect &r)
    {
        QImage out(r.size(), formatOfDepth());
        if (out.isNull())
            return out;
        // GetImage replies are limited in size: fetch bands of rows.
        const int bpp = out.depth() / 8;
        const int maxRows = qMax(1, static_cast<int>((4u << 20) / (static_cast<unsigned>(r.width()) * bpp)));
        for (int y = 0; y < r.height(); y += maxRows) {
            const int rows = qMin(maxRows, r.height() - y);
            xcb_generic_error_t *e = nullptr;
            Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
                m_c,
                xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<int16_t>(r.x()),
                              static_cast<int16_t>(r.y() + y), static_cast<uint16_t>(r.width()),
                              static_cast<uint16_t>(rows), ~0u),
                &e));
            std::free(e);
            if (!reply)
                return QImage();
            const uint8_t *data = xcb_get_image_data(reply.get());
            const int length = xcb_get_image_data_length(reply.get());
            const int srcStride = rows ? length / rows : 0;
            const int lineBytes = r.width() * bpp;
            if (srcStride < lineBytes)
                return QImage();
            for (int row = 0; row < rows; ++row) {
                std::memcpy(out.scanLine(y + row), data + static_cast<size_t>(row) * srcStride, lineBytes);
                if (out.format() == QImage::Format_RGB32)
                    makeOpaque(out.scanLine(y + row), static_cast<size_t>(lineBytes));
            }
        }
        return out;
    }

protected:
    xcb_connection_t *m_c;
    xcb_screen_t *m_screen;
    xcb_window_t m_root;
    uint8_t m_depth;
    std::shared_ptr<ShmPool> m_pool;
    bool m_hasFixes = false;
};

// The grabber and the connection it opened: the segments go before the connection closes.
class OwnConnectionGrabber : public XcbScreenGrabber
{
public:
    explicit OwnConnectionGrabber(xcb_connection_t *c) : XcbScreenGrabber(c) {}
    ~OwnConnectionGrabber() override
    {
        m_pool.reset();
        xcb_disconnect(m_c);
    }
};

} // namespace

std::unique_ptr<IScreenGrabber> createStandaloneScreenGrabber()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    return std::make_unique<OwnConnectionGrabber>(c);
}

std::unique_ptr<IScreenGrabber> createScreenGrabber()
{
    if (!onX11())
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<XcbScreenGrabber>(x11->connection());
}

} // namespace ov::platform
