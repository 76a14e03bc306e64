#pragma once

#include "document/CropFrame.h"

#include <QColor>
#include <QObject>

#include <functional>
#include <memory>

class QKeyEvent;
class QWidget;

namespace ov::app {
class TCoordHint;
class CommandSet;
class IDialogService;
} // namespace ov::app
namespace ov::i18n {
class ITextSource;
}

namespace ov::document {

class PictureView;
class TDocument;

// How the cutters draw their lines (the cutter options).
struct CutterStyle
{
    int lineWidth = 1;
    bool dotted = true;
    int colourIndex = 2;
    bool coordinates = false; // the coordinate hint beside the pointer while a frame is drawn
};

// The line colour of a cutter colour index; indexes beyond the table keep the previous one.
QColor CutterLineColour(int index, const QColor &previous);

// The two cutters of "Bearbeiten" and the cutter palette: the simple cutter and the crop
// frame. The picture view's mouse goes to the controller in picture coordinates; the
// controller's band, frame and handle are shown as the view's overlay, never drawn into the
// picture, so a save or a copy while they show never keeps their lines.
class CutterCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        TDocument *document = nullptr;
        PictureView *view = nullptr;
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        QWidget *parent = nullptr;
        std::function<CutterStyle()> style;
        std::function<void(const QString &)> setStatusText; // status panel 0
        // The view steps after a crop (fit, centre, focus).
        std::function<void()> afterCrop;
        // A press another command takes before the cutters (a text waiting to be placed).
        std::function<bool()> pressTakenFirst;
        // A cutter was armed or a frame started (text is written without background since).
        std::function<void()> cutterStarted;
        // Keyboard control and confinement (picture coordinates; the move is a screen step).
        std::function<void(bool on)> confinePointer;
        std::function<QPoint()> pointerInPicture;
        std::function<void(QPoint delta)> movePointer;
        std::function<bool()> pictureFits;
    };
    explicit CutterCommands(Services services, QObject *parent = nullptr);
    ~CutterCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }
    CutterController &controller() { return *m_controller; }

    void CutterMenuItemClick();
    void CutterEnterMenuItemClick();
    // Drops the frame and disarms the cutter without a crop (a new picture arrived).
    void ReleaseCutterFrame();

    // The main window's key preview: Enter crops and Esc cancels a frame (the key ends
    // there); any character key disarms the simple cutter and still goes on to the control
    // with the focus. wantsKey: the key means something to the cutters; consumesKey: it
    // ends with them. keyPress returns whether the key was consumed.
    bool wantsKey(const QKeyEvent &event) const;
    bool consumesKey(const QKeyEvent &event) const;
    bool keyPress(const QKeyEvent &event);
    // Shift and the arrows while the simple cutter is armed or a frame is drawn: the
    // keyboard drives the pointer and its left button. True when the key ends here.
    bool wantsControlKey(const QKeyEvent &event) const;
    bool controlKeyPress(const QKeyEvent &event);
    bool controlKeyRelease(const QKeyEvent &event);

private:
    void buildCommands();
    bool crop(QPoint corner0, QPoint corner1, QSize stretched);
    void showOverlay();
    void setStatus(const QString &keyOrText);
    QString text(const QString &key, const QString &fallback) const;

    Services m_s;
    std::unique_ptr<ov::app::CommandSet> m_commands;
    std::unique_ptr<CutterController> m_controller;
    QColor m_lineColour = Qt::black;
    bool m_ownChange = false;
    std::unique_ptr<ov::app::TCoordHint> m_hint;
};

} // namespace ov::document
