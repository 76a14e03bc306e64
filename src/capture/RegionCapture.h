#pragma once

#include "capture/OverlaySettings.h"

#include <QImage>
#include <QObject>
#include <QRect>

#include <memory>

namespace ov::platform {
class IScreenGrabber;
}

namespace ov::capture {

class TScanForm;

// One region capture: shows the frozen screen in the overlay, and when the selection ends
// reads the chosen area from the live screen (after the overlay is gone and the screen
// has repainted), cut to the shape.
class RegionCapture : public QObject
{
    Q_OBJECT
public:
    explicit RegionCapture(ov::platform::IScreenGrabber &grabber, QObject *parent = nullptr);
    ~RegionCapture() override;

    void start(const QImage &snapshot, const OverlaySettings &settings);
    TScanForm *overlay() const { return m_overlay.get(); }

    // How long the screen gets to repaint without the overlay before it is read.
    static constexpr int kRepaintPauseMs = 160;

signals:
    // The selection's picture and where it was on the screen; a null image for a selection
    // without extent (0 x 0).
    void captured(const QImage &picture, const QRect &area);
    // The window under the cursor, taken with Enter (or Space with the object tool).
    void quickObjectCaptured(const QImage &picture);
    void cancelled();

private:
    void finish(const QPoint &start, const QPoint &current);
    void finishQuick(const QPoint &cursor);
    QImage objectAt(const QPoint &point);

    ov::platform::IScreenGrabber &m_grabber;
    std::unique_ptr<TScanForm> m_overlay;
    OverlaySettings m_settings;
};

} // namespace ov::capture
