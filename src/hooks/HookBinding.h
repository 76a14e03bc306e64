#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace ov::hooks {

// The six entry points of the system-wide hooks, each answering an int no caller reads.
// The null binding does nothing: without it the inspector's frame follows the pointer
// until the window is closed, the recorder's frame stays invisible.
class HookBinding : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The next release of the left button anywhere on the screen reaches infoWindow as
    // leftButtonReleased.
    virtual int InstallHook(QWidget *infoWindow);
    virtual int UninstallHook();
    // The Print key and the recorder's grabber frame.
    virtual int InstallHook2(QWidget *recorderWindow);
    virtual int UninstallHook2();
    virtual int ShowAviFrame(int edgeLength, quint8 frameInit, quint8 moveGrabber, int mode);
    virtual int HideAviFrame();

signals:
    void leftButtonReleased(QPoint global);
    void grabberMoved(QPoint topLeft);
    // One press of the Print key anywhere (key down only).
    void printKeyPressed();
};

// The mouse hook as a pointer grab of our own window with a crosshair: every button release
// on the screen comes to that window, and is reported as a queued call.
class PointerGrabHookBinding : public HookBinding
{
    Q_OBJECT
public:
    using HookBinding::HookBinding;
    ~PointerGrabHookBinding() override;

    int InstallHook(QWidget *infoWindow) override;
    int UninstallHook() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    bool m_armed = false;
};

} // namespace ov::hooks
