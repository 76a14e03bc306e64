/*
 * Checks that moving the pointer during a rubber-band drag in TScanForm repaints only a small
 * region instead of the whole screen. RecordingScanForm collects the regions it paints, and the
 * test compares their area with the screen size after a 5 x 3 pixel move.
 */
#include "capture/ScanForm.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>

#include <gtest/gtest.h>

using namespace ov::capture;

namespace {

// Records what each paint covered.
class RecordingScanForm : public TScanForm
{
public:
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted += event->region();
        TScanForm::paintEvent(event);
    }
};

qint64 area(const QRegion &region)
{
    qint64 a = 0;
    for (const QRect &r : region)
        a += qint64(r.width()) * r.height();
    return a;
}

void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

TEST(ScanForm, AMouseMoveRepaintsOnlyWhatChanged)
{
    QImage snapshot(1920, 1080, QImage::Format_RGB32);
    snapshot.fill(Qt::darkCyan);
    RecordingScanForm form;
    OverlaySettings settings;
    settings.loupe = false;
    form.open(snapshot, QRect(0, 0, 1920, 1080), settings);
    QCoreApplication::processEvents();
    mouse(&form, QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton);
    mouse(&form, QEvent::MouseMove, {900, 700}, Qt::LeftButton);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    // Paints from the first drag are dropped, so only the small move that follows is measured.
    form.painted = QRegion();
    mouse(&form, QEvent::MouseMove, {905, 703}, Qt::LeftButton);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const qint64 screen = 1920ll * 1080;
    EXPECT_GT(area(form.painted), 0);
    // One twentieth of 1920 x 1080 is 103680 pixels.
    EXPECT_LT(area(form.painted), screen / 20) << "the rubber band's edges and the cross lines, not the screen";
    EXPECT_EQ(form.currentPoint(), QPoint(905, 703));
    mouse(&form, QEvent::MouseButtonRelease, {905, 703}, Qt::NoButton);
    EXPECT_FALSE(form.isVisible());
}
