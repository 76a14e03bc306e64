#include "capture/RegionCapture.h"

#include "capture/ScanForm.h"

#include "platform/ScreenGrabber.h"

#include <QTimer>

namespace ov::capture {

RegionCapture::RegionCapture(ov::platform::IScreenGrabber &grabber, QObject *parent)
    : QObject(parent), m_grabber(grabber), m_overlay(std::make_unique<TScanForm>())
{
    connect(m_overlay.get(), &TScanForm::selectionFinished, this, [this](const QPoint &start, const QPoint &current) {
        QTimer::singleShot(kRepaintPauseMs, this, [this, start, current] { finish(start, current); });
    });
    connect(m_overlay.get(), &TScanForm::quickObjectRequested, this, [this](const QPoint &cursor) {
        QTimer::singleShot(kRepaintPauseMs, this, [this, cursor] { finishQuick(cursor); });
    });
    connect(m_overlay.get(), &TScanForm::cancelled, this, &RegionCapture::cancelled);
}

RegionCapture::~RegionCapture() = default;

void RegionCapture::start(const QImage &snapshot, const OverlaySettings &settings)
{
    m_settings = settings;
    m_overlay->open(snapshot, m_grabber.screenRect(), settings);
}

QImage RegionCapture::objectAt(const QPoint &point)
{
    const QImage desktop = m_grabber.grabDesktop();
    const auto rect = m_grabber.windowRectAt(point);
    if (!rect)
        return QImage();
    return desktop.copy(rect->intersected(desktop.rect()));
}

void RegionCapture::finish(const QPoint &start, const QPoint &current)
{
    if (m_settings.shape == ScanShape::Object) {
        const auto rect = m_grabber.windowRectAt(current);
        emit captured(objectAt(current), rect.value_or(QRect()));
        return;
    }
    const QRect area = selectionRect(start, current);
    if (area.isEmpty()) {
        emit captured(QImage(), area);
        return;
    }
    const QImage region = m_grabber.grabArea(area);
    // A picture of its own: the grabber's buffer goes back to it.
    emit captured(cutToShape(region, m_settings.shape, start.y() < current.y(), m_settings.shapeBackground).copy(),
                  area.intersected(m_grabber.screenRect()));
}

void RegionCapture::finishQuick(const QPoint &cursor)
{
    emit quickObjectCaptured(objectAt(cursor));
}

} // namespace ov::capture
