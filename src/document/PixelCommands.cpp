/*
 * Builds the pixel-editing commands of the "Grafik" submenu, together with the palette's smoothing
 * and scaling buttons and their mode drop-downs. Each command runs by handing a bitmap operation
 * to apply. apply computes the new bitmap from the document's current graphic under a wait cursor;
 * only when that succeeds does it take the undo copy, install the result and call afterResize if
 * the size changed. Commands that need values first check that the document is editable, then ask
 * through the Services callbacks or else the real dialogs, and stop with no change when cancelled.
 * The smoothing and scaling modes live in integers the owner keeps: the drop-downs write them, the
 * buttons read them, and a missing pointer counts as mode 1.
 */
#include "document/PixelCommands.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogService.h"
#include "document/Document.h"
#include "document/EditIcons.h"
#include "document/PictureView.h"
#include "document/PixelDialogs.h"
#include "i18n/TextSource.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>

namespace ov::document {

using ov::app::CommandGroup;
using ov::app::CommandSet;

// m_s is filled before buildCommands runs, which matters because the connected lambdas read m_s
// whenever they fire; once constructed, commands() is ready to use.
PixelCommands::PixelCommands(Services services, QObject *parent) : QObject(parent), m_s(std::move(services))
{
    buildCommands();
}

PixelCommands::~PixelCommands() = default;

void PixelCommands::buildCommands()
{
    // The command set is created with the Services parent widget, and commands() dereferences it,
    // so it exists from construction on.
    m_commands = std::make_unique<CommandSet>(m_s.parent);
    CommandSet &c = *m_commands;
    // Registers one action in the Edit group with its icon and optional hint, and wires its
    // trigger to the given member function. It returns the action so the caller decides whether it
    // goes into a menu.
    auto command = [&](const char *name, const QString &caption, void (PixelCommands::*slot)(), EditIcon icon,
                       const QString &hint = {}) {
        QAction *a = c.add(name, caption, CommandGroup::Edit);
        a->setIcon(editIcon(icon));
        if (!hint.isEmpty())
            CommandSet::setHint(a, hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *grafik = c.addSubmenu("GrafikMenuItem", QStringLiteral("&Grafik"), CommandGroup::Edit);
    grafik->addAction(command("MirrorHMenuItem", QStringLiteral("Spiegeln horizontal"), &PixelCommands::MirrowingH,
                              EditIcon::MirrorH));
    grafik->addAction(command("MirrorVMenuItem", QStringLiteral("Spiegeln vertikal"), &PixelCommands::MirrowingV,
                              EditIcon::MirrorV));
    grafik->addAction(command("RotationMenuItem", QStringLiteral("Rotieren"), &PixelCommands::RotationClick, EditIcon::Rotate));
    grafik->addAction(command("InvertMenuItem", QStringLiteral("Invertieren"), &PixelCommands::InvertClick, EditIcon::Invert));
    grafik->addAction(command("GrayStepMenuItem", QStringLiteral("Graustufen"), &PixelCommands::GrayStepClick, EditIcon::Grey));
    grafik->addSeparator();
    grafik->addAction(command("HellMenuItem", QStringLiteral("Heller"), &PixelCommands::HellClick, EditIcon::Lighter));
    grafik->addAction(command("DarkMenuItem", QStringLiteral("Dunkler"), &PixelCommands::DarkToolButtonClick, EditIcon::Darker));
    grafik->addAction(command("KontrastMenuItem", QStringLiteral("Kontrast"), &PixelCommands::KontrastClick,
                              EditIcon::Contrast, QStringLiteral("Mehr Kontrast")));
    grafik->addAction(command("RGBChanMenuItem", QStringLiteral("Farbkanäle modifizieren..."),
                              &PixelCommands::RGBChanMenuItemClick, EditIcon::Channels));
    grafik->addSeparator();

    // Smoothing: two entries in the menu, a button that runs the palette's mode, and the
    // button's drop-down that chooses the mode.
    QMenu *smooth = c.addSubmenu("AntiaMenuItem", QStringLiteral("Glätten (Antialiasing)"), CommandGroup::Edit);
    smooth->addAction(command("GlttenMenuItem", QStringLiteral("Glätten (fester Wert)"),
                              &PixelCommands::GlttenMenuItemClick, EditIcon::Smooth));
    smooth->addAction(command("GlttenMenuItem2", QStringLiteral("Glätten (Benutzerdefiniert)..."),
                              &PixelCommands::GlttenMenuItem2Click, EditIcon::Smooth));
    grafik->addMenu(smooth);
    // The palette button is registered but put in no menu. It shares the fixed-value handler,
    // which itself switches to the custom dialog when the stored mode is 1.
    command("AntiaToolButton", QStringLiteral("Glätten"), &PixelCommands::GlttenMenuItemClick, EditIcon::Smooth);
    QMenu *smoothModes = c.addSubmenu("AntiaPopupMenu", QStringLiteral("Glätten"));
    // The group, owned by the menu, keeps at most one mode checked at a time.
    auto *smoothGroup = new QActionGroup(smoothModes);
    for (int mode : {0, 1}) {
        QAction *a = smoothModes->addAction(mode == 0 ? QStringLiteral("Standard glätten") : QStringLiteral("Benutzerdefiniert"));
        a->setObjectName(mode == 0 ? QStringLiteral("StdAntiaMenuItem") : QStringLiteral("UserAntiaMenuItem"));
        a->setCheckable(true);
        smoothGroup->addAction(a);
        // Without an owner's integer the choice is simply not stored, and the next opening of the
        // menu shows mode 1 again.
        connect(a, &QAction::triggered, this, [this, mode] {
            if (m_s.antialiasing)
                *m_s.antialiasing = mode;
        });
    }
    // The checks are re-synchronised from the stored integer on each opening, because the owner
    // keeps the value. No pointer shows mode 1 checked; a stored value outside 0..1 leaves both
    // unchecked.
    connect(smoothModes, &QMenu::aboutToShow, this, [this, smoothModes] {
        const int mode = m_s.antialiasing ? *m_s.antialiasing : 1;
        for (int i = 0; i < 2; ++i)
            smoothModes->actions().at(i)->setChecked(i == mode);
    });

    // Scaling: the same pattern with three modes.
    QMenu *scale = c.addSubmenu("SkalierenMenuItem", QStringLiteral("Skalieren"), CommandGroup::Edit);
    scale->addAction(command("ValScaleMenuItem", QStringLiteral("Per &Wert..."), &PixelCommands::ValScaleMenuItemClick,
                             EditIcon::Scale));
    scale->addAction(command("PersScaleMenuItem", QStringLiteral("Persistent..."), &PixelCommands::ScalePersistentClick,
                             EditIcon::Scale));
    scale->addAction(command("TmpScaleMenuItem", QStringLiteral("Temporär..."), &PixelCommands::ScaleTemporaryClick,
                             EditIcon::Scale));
    grafik->addMenu(scale);
    // The button goes through a lambda so ScaleClick gets its default tag -1; pressing it runs the
    // stored mode and never changes it.
    QAction *scaleButton = c.add("ScaleToolButton", QStringLiteral("Skalieren"), CommandGroup::Edit);
    scaleButton->setIcon(editIcon(EditIcon::Scale));
    connect(scaleButton, &QAction::triggered, this, [this] { ScaleClick(); });
    QMenu *scaleModes = c.addSubmenu("ScalePopupMenu", QStringLiteral("Skalieren"));
    auto *scaleGroup = new QActionGroup(scaleModes);
    const QString scaleCaptions[] = {QStringLiteral("Per Wert"), QStringLiteral("Persistente Skalierung"),
                                     QStringLiteral("Temporäre Skalierung")};
    const char *scaleNames[] = {"ValScalMenuItem", "PersScalMenuItem", "TmpScalMenuItem"};
    for (int mode : {0, 1, 2}) {
        QAction *a = scaleModes->addAction(scaleCaptions[mode]);
        a->setObjectName(QLatin1String(scaleNames[mode]));
        a->setCheckable(true);
        scaleGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, mode] {
            if (m_s.scaling)
                *m_s.scaling = mode;
        });
    }
    // As with smoothing, mode 1 (persistent) is checked when no integer is supplied, and a stored
    // value outside 0..2 checks nothing.
    connect(scaleModes, &QMenu::aboutToShow, this, [this, scaleModes] {
        const int mode = m_s.scaling ? *m_s.scaling : 1;
        for (int i = 0; i < 3; ++i)
            scaleModes->actions().at(i)->setChecked(i == mode);
    });
}

// The fallback 1920 x 1080 becomes the size limit offered by the new-size dialog when no screen
// callback was supplied.
QSize PixelCommands::screen() const
{
    return m_s.screenSize ? m_s.screenSize() : QSize(1920, 1080);
}

// Errors are shown only through the dialog service; without one they pass silently.
void PixelCommands::message(const QString &text)
{
    if (m_s.dialogs)
        m_s.dialogs->messageBox(m_s.parent, QString(), text, ov::app::MsgIcon::Error, ov::app::MsgButtons::Ok);
}

// The operation gets a read-only bitmap and an error string and returns either a new bitmap or
// nothing; the document is touched only after a result exists.
bool PixelCommands::apply(const std::function<BitmapResult(const Bitmap &, QString *)> &operation)
{
    TDocument &doc = *m_s.document;
    // A non-editable document returns false before the operation runs, so there is no cursor
    // change and no message.
    if (!doc.isEditable())
        return false;
    const auto &bitmap = static_cast<const Bitmap &>(*doc.graphic());
    // Kept to compare with the result's size. Rotating 640 x 480 gives 480 x 640 and triggers
    // afterResize, while mirroring does not.
    const QSize before(bitmap.width(), bitmap.height());
    QString error;
    BitmapResult result;
    {
        // The wait cursor covers only the computation, which runs synchronously on this thread.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        result = operation(bitmap, &error);
        QApplication::restoreOverrideCursor();
    }
    if (!result) {
        // The operation's own reason is preferred; an empty one falls back to a generic text.
        message(error.isEmpty() ? QStringLiteral("The picture could not be changed.") : error);
        return false;
    }
    // The undo copy is taken after the successful computation, so a failed operation leaves the
    // previous undo step as it was. It is taken before setEditedGraphic, so it still holds the old
    // picture.
    doc.TakeUndoCopy();
    const QSize after(result->width(), result->height());
    doc.setEditedGraphic(std::make_unique<Bitmap>(std::move(*result)));
    if (after != before && m_s.afterResize)
        m_s.afterResize();
    return true;
}

// The fixed-value commands: brightness steps by 15 up or down, and contrast uses 55, which
// ChangeContrast turns into the factor 1.55.
void PixelCommands::MirrowingH() { apply([](const Bitmap &b, QString *e) { return MirrorHorizontal(b, e); }); }
void PixelCommands::MirrowingV() { apply([](const Bitmap &b, QString *e) { return MirrorVertical(b, e); }); }
void PixelCommands::RotationClick() { apply([](const Bitmap &b, QString *e) { return RotateRight(b, e); }); }
void PixelCommands::InvertClick() { apply([](const Bitmap &b, QString *e) { return InvertColours(b, e); }); }
void PixelCommands::GrayStepClick() { apply([](const Bitmap &b, QString *e) { return ToGreyscale(b, e); }); }
void PixelCommands::HellClick() { apply([](const Bitmap &b, QString *e) { return ChangeBrightness(b, 15, e); }); }
void PixelCommands::DarkToolButtonClick() { apply([](const Bitmap &b, QString *e) { return ChangeBrightness(b, -15, e); }); }
void PixelCommands::KontrastClick() { apply([](const Bitmap &b, QString *e) { return ChangeContrast(b, 55, e); }); }

void PixelCommands::RGBChanMenuItemClick()
{
    if (!m_s.document->isEditable())
        return;
    const auto d = m_s.askChannels ? m_s.askChannels() : AskChannelShift(m_s.parent);
    // A cancelled dialog, or a shift of zero on all three channels, ends here without an undo
    // step.
    if (!d || ((*d)[0] == 0 && (*d)[1] == 0 && (*d)[2] == 0))
        return;
    apply([d](const Bitmap &b, QString *e) { return ShiftChannels(b, (*d)[0], (*d)[1], (*d)[2], e); });
}

void PixelCommands::GlttenMenuItemClick()
{
    // Mode 1 goes to the strength dialog; mode 0, any other value, or no integer at all runs the
    // standard smoothing.
    if (m_s.antialiasing && *m_s.antialiasing == 1) {
        GlttenMenuItem2Click();
        return;
    }
    apply([](const Bitmap &b, QString *e) { return SmoothStandard(b, e); });
}

void PixelCommands::GlttenMenuItem2Click()
{
    if (!m_s.document->isEditable())
        return;
    // Cancel returns with nothing changed. Strength 0 still goes through apply: SmoothCustom
    // returns the picture unchanged, but an undo copy is taken.
    const auto s = m_s.askSmoothStrength ? m_s.askSmoothStrength() : AskSmoothStrength(m_s.parent);
    if (!s)
        return;
    // One pass over a private copy without the event loop in between: nothing else can
    // edit the picture meanwhile.
    apply([s](const Bitmap &b, QString *e) { return SmoothCustom(b, *s, e); });
}

void PixelCommands::ScaleClick(int tag)
{
    // A tag of 0..2 first becomes the stored mode, so a caller can pick and run a mode in one
    // call; -1 or anything else keeps the stored mode.
    if (tag >= 0 && tag <= 2 && m_s.scaling)
        *m_s.scaling = tag;
    // No stored integer, or any value other than 0 and 2, runs the persistent scaling.
    switch (m_s.scaling ? *m_s.scaling : 1) {
    case 0: ValScaleMenuItemClick(); break;
    case 2: ScaleTemporaryClick(); break;
    default: ScalePersistentClick(); break;
    }
}

void PixelCommands::ValScaleMenuItemClick()
{
    if (!m_s.document->isEditable())
        return;
    // Preset to the picture's own size: the whole bitmap is what gets scaled.
    const QSize own(m_s.document->graphic()->width(), m_s.document->graphic()->height());
    // The screen size is passed as the maximum, so each side the dialog accepts is at most the
    // screen's side.
    const auto size = m_s.askNewSize ? m_s.askNewSize(own, screen()) : AskNewPictureSize(m_s.parent, own, screen());
    if (!size)
        return;
    apply([size](const Bitmap &b, QString *e) { return ScaleByValue(b, size->width(), size->height(), e); });
}

void PixelCommands::ScalePersistentClick()
{
    if (!m_s.document->isEditable())
        return;
    const auto track = m_s.askScaleTrack ? m_s.askScaleTrack() : AskPersistentScale(m_s.parent);
    if (!track)
        return;
    // Once the dialog is accepted, any temporary view size is cleared, even when the track
    // position leads to no change of the bitmap.
    if (m_s.view)
        m_s.view->setTemporarySize(QSize());
    // Track positions map past ±1: 1 gives factor 2, 4 gives 5, -1 gives -2 (halving), and 0 gives
    // 0.
    const int factor = PersistentScaleFactor(*track);
    if (factor == 0) {
        // At position 0 the bitmap stays as it is; only the undo copy is taken, and afterResize is
        // not called.
        m_s.document->TakeUndoCopy();
        return;
    }
    apply([factor](const Bitmap &b, QString *e) { return ScalePersistent(b, factor, e); });
}

// Changes only how the view shows the picture, not the bitmap. The undo copy is taken, the view
// gets the chosen size, and afterResize always runs, whether or not the size differs.
void PixelCommands::ScaleTemporaryClick()
{
    if (!m_s.document->isEditable())
        return;
    const QSize own(m_s.document->graphic()->width(), m_s.document->graphic()->height());
    // The preset is the picture's own size; the dialog caps each side at 1600 x 1200.
    const auto size = m_s.askViewSize ? m_s.askViewSize(own) : AskViewSize(m_s.parent, own);
    if (!size)
        return;
    m_s.document->TakeUndoCopy();
    if (m_s.view)
        m_s.view->setTemporarySize(*size);
    if (m_s.afterResize)
        m_s.afterResize();
}

} // namespace ov::document
