#pragma once

#include "app/dialogs/BaseModalForm.h"
#include "video/AviPlayback.h"
#include "video/AviReader.h"
#include "video/FramePrefetch.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;

namespace ov::app {
class IDialogService;
}
namespace ov::platform {
class Registry;
}

namespace ov::video {

// The viewer's and the recorder's settings: AviAutoRepeat, BackgrColr, AskAviNotView.
constexpr const char *kAviSettingsKey = "Software\\Velantic\\Orvisto\\5.0\\GUI\\AVI";

class AviPicture;

// "AVI-Betrachter": plays a clip at its rate by the clock (late frames skipped), in a loop
// with "Autorepeat", or steps through it frame by frame. The picture stands centred on the
// background colour, scaled down (aspect kept) when the clip is larger than its area.
class TAviViewBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    struct Services
    {
        ov::app::IDialogService *dialogs = nullptr;
        ov::platform::Registry *registry = nullptr;
        int grabberSetting = 1; // the window's size follows the grabber size
    };
    TAviViewBMForm(Services services, QWidget *owner = nullptr);
    ~TAviViewBMForm() override;

    // Opens the file and starts playing; false (with the message) when it cannot be played.
    bool openFile(const QString &path, QString *error);

    // "Neu laden..." closed the viewer: the caller asks for another file.
    bool loadAnotherRequested() const { return m_loadAnother; }
    const AviPlayback &playback() const { return m_steps; }
    bool playing() const { return m_timer.isActive(); }
    QColor background() const { return m_background; }
    QImage shownFrame() const;

    QPushButton *AviVNewBitBtn, *AviVStartButton, *AviViewStopButton, *OnePicRetButton, *OnePicAgoButton,
        *AviViewCloseButton;
    QLabel *CountDispPanel;
    QCheckBox *AutoRepCheckBox;
    QMenu *AviViewColPopupMenu;

    void start();
    void stop();
    void stepForward();
    void stepBack();
    void chooseBackground();

protected:
    void done(int result) override;

private:
    void tick();
    void showFrame(int index);
    void loadSettings();
    void saveSettings();

    Services m_s;
    std::unique_ptr<AviReader> m_reader;
    std::unique_ptr<FramePrefetch> m_ahead; // playing: the next frames decoded on a worker
    AviPlayback m_steps{0};
    AviPicture *m_picture = nullptr;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_lastShown = -1;
    QColor m_background;
    bool m_loadAnother = false;
    QString m_path;
};

} // namespace ov::video
