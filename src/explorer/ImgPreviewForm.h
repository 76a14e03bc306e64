#pragma once

#include "app/dialogs/BaseModalForm.h"
#include "explorer/BrowseList.h"
#include "explorer/BrowseNavigation.h"
#include "explorer/PictureCache.h"
#include "explorer/Slideshow.h"

#include <QImage>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QWidget;

namespace ov::app {
class IDialogService;
}
namespace ov::formats {
class Graphic;
}
namespace ov::i18n {
class ITextSource;
}
namespace ov::platform {
class Registry;
}

namespace ov::explorer {

// The picture browser ("Vorschau"): one picture of a folder at a time with step buttons, a
// go-to field, stretching, fitting the window, a slideshow and "&Bearbeiten", which takes the
// picture into the main window. Mode 3 is a plain preview of one picture.
class TImgPreviewBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    struct SlideChoice
    {
        SlideSettings settings;
        bool active = false;
    };
    struct Services
    {
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        ov::platform::Registry *registry = nullptr; // GUI\Viewer; none: defaults, nothing stored
        BrowseFolders folders;
        // "&Bearbeiten": the picture and its file become the main window's document.
        std::function<void(const QString &path, const ov::formats::Graphic &graphic)> takeIntoDocument;
        // The slideshow configuration; default: the dialog. nullopt when cancelled.
        std::function<std::optional<SlideChoice>(const SlideChoice &current)> configureSlideshow;
    };

    TImgPreviewBMForm(BrowseMode mode, Services services, QWidget *owner = nullptr);
    ~TImgPreviewBMForm() override;

    // Lists the mode's pictures and shows the first; false (the window is closing) when
    // there is nothing to show.
    bool Start();
    // Mode 3: shows one picture with the window fitted to it.
    void ShowPicture(const QString &path);

    BrowseMode mode() const { return m_mode; }
    const BrowseList &list() const { return m_list; }
    const BrowseNavigation &navigation() const { return m_nav; }
    const QImage &shownPicture() const { return m_picture; }
    bool slideshowRunning() const { return m_slideshow.running(); }
    const SlideSettings &slideSettings() const { return m_slideshow.settings(); }

    // The controls, as the language script and the tests address them.
    QScrollArea *PreviewScrollBox;
    QLabel *PreviewImage;
    QLabel *TopPanel;
    QCheckBox *StretchCheckBox;
    QWidget *PropPanel;
    QPushButton *FirstBitBtn;
    QPushButton *RetBitBtn;
    QPushButton *NextBitBtn;
    QPushButton *LastBitBtn;
    QLabel *GoToLabel;
    QLineEdit *GoToEdit;
    QCheckBox *WinDimCheckBox;
    QPushButton *EditBitBtn;
    QPushButton *NewChoiceBitBtn;
    QPushButton *SlideShowButton;
    QAction *SlideKonfigMenuItem;
    QTimer *SlideShowTimer;

    // The handlers, public so tests press them as users do.
    void FirstBitBtnClick();
    void RetBitBtnClick();
    void NextBitBtnClick();
    void LastBitBtnClick();
    void GoToEditEnter();
    void EditBitBtnClick();
    void NewChoiceBitBtnClick();
    void SlideShowButtonClick();
    void SlideShowTimerTimer();

    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Timer;

    QString text(const char *key, const char *fallback) const;
    // Lists the mode's pictures (mode 2 asks for the folder when askFolder).
    bool restart(bool askFolder);
    // Shows the picture at the navigation's index; a picture that fails is handled and the
    // list restarted, until one shows or none is left.
    bool showCurrent();
    void applyButtons();
    void setCaptionLine(const QString &name);
    void showScaled();
    void fitWindow();
    void closeLater();
    void message(const QString &text);

    BrowseMode m_mode;
    Services m_s;
    BrowseList m_list;
    BrowseNavigation m_nav;
    PictureCache m_cache;
    QSet<QString> m_leftOut; // pictures that failed this run and could not be renamed
    QImage m_picture;
    QString m_singlePath;
    std::unique_ptr<Timer> m_timer;
    Slideshow m_slideshow;
    bool m_closing = false;
    bool m_inStep = false;
};

} // namespace ov::explorer
