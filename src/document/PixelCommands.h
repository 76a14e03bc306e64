#pragma once

#include "document/PixelOperations.h"

#include <QObject>
#include <QSize>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace ov::app {
class CommandSet;
class IDialogService;
} // namespace ov::app
namespace ov::i18n {
class ITextSource;
}

namespace ov::document {

class PictureView;
class TDocument;

// The "Grafik" submenu and the graphic palette's pixel commands. Every change goes through
// one place: the operation computes the new bitmap first; only a result replaces the picture,
// after the undo copy of the old one. A result that cannot be made leaves the document and
// the previous undo step as they were and says why.
class PixelCommands : public QObject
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
        // The drop-down modes of the palette ("Antialiasing", "Scaling"), kept by the owner.
        qint32 *antialiasing = nullptr;
        qint32 *scaling = nullptr;
        std::function<QSize()> screenSize;
        // Re-centres or renews the focus frame after the picture's size changed.
        std::function<void()> afterResize;
        // The dialogs' answers; the real dialogs when left empty.
        std::function<std::optional<std::array<int, 3>>()> askChannels;
        std::function<std::optional<int>()> askSmoothStrength;
        std::function<std::optional<QSize>(QSize preset, QSize maximum)> askNewSize;
        std::function<std::optional<int>()> askScaleTrack;
        std::function<std::optional<QSize>(QSize preset)> askViewSize;
    };
    explicit PixelCommands(Services services, QObject *parent = nullptr);
    ~PixelCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }

    // Runs an operation on the document's bitmap; false when there is none or it failed.
    bool apply(const std::function<BitmapResult(const Bitmap &, QString *)> &operation);

    void MirrowingH();
    void MirrowingV();
    void RotationClick();
    void InvertClick();
    void GrayStepClick();
    void HellClick();
    void DarkToolButtonClick();
    void KontrastClick();
    void RGBChanMenuItemClick();
    void GlttenMenuItemClick();
    void GlttenMenuItem2Click();
    void ScaleClick(int tag = -1);
    void ValScaleMenuItemClick();
    void ScalePersistentClick();
    void ScaleTemporaryClick();

private:
    void buildCommands();
    void message(const QString &text);
    QSize screen() const;

    Services m_s;
    std::unique_ptr<ov::app::CommandSet> m_commands;
};

} // namespace ov::document
