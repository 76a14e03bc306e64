#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace ov::app {
class CommandSet;
struct TOrvistoOptions;
} // namespace ov::app
namespace ov::i18n {
class ITextSource;
}
namespace ov::platform {
class IScreenGrabber;
}

namespace ov::document {

class PictureView;
class TDocument;

// How the picture is shown: the four view modes and transparency, full screen, the colour
// picker with its colour window and the JPEG scaling window.
class ViewCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        ov::app::TOrvistoOptions *options = nullptr;
        TDocument *document = nullptr;
        PictureView *view = nullptr;
        ov::platform::IScreenGrabber *grabber = nullptr; // null: no screen to pick from
        const ov::i18n::ITextSource *texts = nullptr;
        QWidget *parent = nullptr;
        std::function<void()> fitWindow; // the main window around the picture
        std::function<void(int panel, const QString &text)> setStatusText;
        std::function<QString(int panel)> statusText;
    };
    explicit ViewCommands(Services services, QObject *parent = nullptr);
    ~ViewCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }

    // The view mode and transparency of the options on the picture control.
    void applyViewModes();
    // The picture control's background colour of the options.
    void applyBackgroundColour();
    void FullScreenMenuItemClick();

    // The colour under the pointer in status panel 2 and the colour window.
    void setColourPicker(bool on);
    bool colourPicker() const { return m_colView; }

    void showJpgScale();
    void closeJpgScale();
    QWidget *jpgScaleForm() const { return m_jpgScaleForm; }
    // The windows that float above the screen and leave it for a capture.
    QList<QWidget *> floatingWindows() const;

private:
    void buildCommands();
    void pickColour();

    Services m_s;
    std::unique_ptr<ov::app::CommandSet> m_commands;
    QTimer *m_pickerTimer = nullptr;
    bool m_colView = false;
    QPointer<QWidget> m_colViewForm;
    QPointer<QWidget> m_jpgScaleForm;
    QPointer<QWidget> m_fullScreenForm;
};

} // namespace ov::document
