#pragma once

#include "app/dialogs/CoordHint.h"

#include "capture/OverlaySettings.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <QLabel>
class QLineEdit;

namespace ov::capture {

// The magnifier that follows the cursor while a selection runs: 176 x 225, a 172 x 172
// picture above four read-only fields.
class TPrevKoordForm : public QWidget
{
    Q_OBJECT
public:
    TPrevKoordForm();
    void showMagnified(const QImage &source, const QRect &square, const QPoint &cursor, const QPoint &start);
    QImage magnifier() const { return m_picture; }
    QString fieldText(int index) const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_picture;
    QLineEdit *m_fields[4] = {};
};

// The full-screen overlay: the frozen screen picture in an override-redirect window that
// holds keyboard and pointer while the user draws the selection. The rubber band, the
// cross-hair and the coordinate hint are painted over the picture, never into it.
class TScanForm : public QWidget
{
    Q_OBJECT
public:
    TScanForm();
    ~TScanForm() override;

    // Shows the snapshot over the screen rectangle and starts a selection.
    void open(const QImage &snapshot, const QRect &screen, const OverlaySettings &settings);
    bool isOpen() const { return isVisible(); }

    // For tests and the keyboard: the selection as it stands.
    QPoint startPoint() const { return m_start; }
    QPoint currentPoint() const { return m_current; }
    bool selecting() const { return m_selecting; }
    TPrevKoordForm *loupe() const { return m_loupe; }
    QWidget *coordHint() const { return m_hint; }

signals:
    // The selection ended; positions in screen coordinates.
    void selectionFinished(const QPoint &start, const QPoint &current);
    // Enter (or Space with the object tool): the window under the cursor, at once.
    void quickObjectRequested(const QPoint &cursor);
    // Alt+F4: no capture.
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void beginSelection(const QPoint &pos);
    void moveTo(const QPoint &pos, bool buttonDown);
    void endSelection(const QPoint &pos);
    void closeOverlay();
    void updateHint(const QPoint &pos);
    void placeLoupe(const QPoint &pos);
    QRect figureBounds(const QPoint &start, const QPoint &current) const;
    QPen figurePen() const;

    QImage m_snapshot;
    QRect m_screen;
    OverlaySettings m_settings;
    QPoint m_start;
    QPoint m_current;
    QPoint m_cross{-1, -1};
    bool m_selecting = false;
    bool m_keyboardSelection = false;
    bool m_objectMode = false;
    QPointer<TPrevKoordForm> m_loupe;
    QPointer<ov::app::TCoordHint> m_hint;
};

} // namespace ov::capture
