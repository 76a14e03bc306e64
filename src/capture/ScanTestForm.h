#pragma once

#include "app/dialogs/BaseModalForm.h"
#include "capture/OverlaySettings.h"

#include <QImage>
#include <QPoint>

#include <functional>

class QLabel;

namespace ov::capture {

// "Aktuell eingestellte Scan-Einstellungen testen": a white test area where the user draws the
// chosen figure with the chosen frame, cross lines, loupe and coordinate hint, as the capture
// overlay would, but on the dialog's own client area; letting go closes it and plays the sound.
// Nothing is captured.
class TScanBTestBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    TScanBTestBMForm(const OverlaySettings &settings, bool sound, std::function<void()> playSound,
                     QWidget *owner = nullptr);

    bool selecting() const { return m_selecting; }
    QPoint startPoint() const { return m_start; }
    QPoint currentPoint() const { return m_current; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showKeyHints(bool on);
    QString hintText(const QPoint &at) const;

    OverlaySettings m_settings;
    bool m_sound;
    std::function<void()> m_playSound;
    QLabel *m_first = nullptr;
    QLabel *m_second = nullptr;
    QLabel *m_keys[3] = {};
    QPoint m_start;
    QPoint m_current{-1, -1};
    bool m_selecting = false;
    // The area as shown, without anything drawn on it: what the loupe magnifies. A grab from
    // inside the paint would paint again, endlessly.
    QImage m_area;
};

} // namespace ov::capture
