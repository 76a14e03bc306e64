/*
 * Creates the View and Options menu commands and keeps the picture view in step with the options
 * they switch. The four display modes are switches whose check state is read from the options;
 * triggering one clears all four and sets only the triggered one, then applyViewModes turns the
 * flags into a single view mode. The colour picker samples the screen pixel under the mouse every
 * 100 ms while on. The class also opens the colour, JPEG-scale and full-screen windows, keeps them
 * in member fields and deletes them in the destructor.
 */
#include "document/ViewCommands.h"

#include "app/commands/CommandSet.h"
#include "app/options/Options.h"
#include "document/ColViewForm.h"
#include "document/ColourIndex.h"
#include "document/Document.h"
#include "document/FullScreenForm.h"
#include "document/DocumentRules.h"
#include "document/JpgScaleForm.h"
#include "document/PictureView.h"
#include "i18n/TextSource.h"
#include "platform/ScreenGrabber.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTimer>

namespace ov::document {

using ov::app::CommandGroup;
using ov::app::CommandSet;
using ov::app::TOrvistoOptions;

// m_s must hold the services before buildCommands runs, since the command handlers use them.
ViewCommands::ViewCommands(Services services, QObject *parent) : QObject(parent), m_s(std::move(services))
{
    buildCommands();
}

ViewCommands::~ViewCommands()
{
    // Deleting a null pointer does nothing, so windows never opened need no check.
    delete m_colViewForm;
    delete m_jpgScaleForm;
    delete m_fullScreenForm;
}

void ViewCommands::buildCommands()
{
    m_commands = std::make_unique<CommandSet>(m_s.parent);
    CommandSet &c = *m_commands;
    TOrvistoOptions &o = *m_s.options;
    struct Mode
    {
        const char *name;
        const char *caption;
        bool TOrvistoOptions::*option;
    };
    const Mode modes[] = {{"WinDimMenuItem", "Fenster an&passen", &TOrvistoOptions::AutoWinSize},
                          {"DocCentMenuItem", "Grafik &zentrieren", &TOrvistoOptions::DocCenter},
                          {"GsMenuItem", "Grafik &stretchen", &TOrvistoOptions::Stretch},
                          {"DocFocMenuItem", "Grafik &fokusieren", &TOrvistoOptions::FocusMode}};
    for (const Mode &m : modes) {
        // The switch's check state is read from the option through the member pointer, so it
        // follows changes made outside the menu too.
        QAction *a = c.addSwitch(m.name, QString::fromUtf8(m.caption), [&o, option = m.option] { return o.*option; },
                                 CommandGroup::View);
        connect(a, &QAction::triggered, this, [this, option = m.option](bool on) {
            // At most one of the four modes is on.
            TOrvistoOptions &o = *m_s.options;
            // Example: with Stretch on, choosing "Grafik zentrieren" clears Stretch and sets
            // DocCenter; unchecking the active mode leaves all four off, which applyViewModes
            // turns into Normal.
            o.AutoWinSize = o.DocCenter = o.Stretch = o.FocusMode = false;
            o.*option = on;
            // Refreshes the checks from the options so the three cleared modes show unchecked.
            m_commands->syncChecks();
            applyViewModes();
        });
    }
    QAction *trans = c.addSwitch("TransMenuItem", QStringLiteral("&Transparenz"), [&o] { return o.Trans; },
                                 CommandGroup::View);
    connect(trans, &QAction::triggered, this, [this](bool on) {
        m_s.options->Trans = on;
        m_s.view->setTransparent(on);
    });
    connect(c.add("FullScreenMenuItem", QStringLiteral("Ganzer &Bildschirm"), CommandGroup::View), &QAction::triggered,
            this, &ViewCommands::FullScreenMenuItemClick);

    // Focus mode's own entries: the picture stretched to the frame, or back to its size.
    QMenu *focus = c.addSubmenu("FocObjPopupMenu", QStringLiteral("Fokus"));
    QAction *stretch = c.add("FocObjStretchMenuItem", QStringLiteral("Objekt stretchen"));
    QAction *normal = c.add("FocObjNormalMenuItem", QStringLiteral("Normalansicht"));
    // The view starts unstretched; the two handlers below swap the enabled state, so only one of
    // the pair is enabled at any time.
    normal->setEnabled(false);
    focus->addAction(stretch);
    focus->addAction(normal);
    connect(stretch, &QAction::triggered, this, [this, stretch, normal] {
        m_s.view->setFocusStretched(true);
        stretch->setEnabled(false);
        normal->setEnabled(true);
    });
    connect(normal, &QAction::triggered, this, [this, stretch, normal] {
        m_s.view->setFocusStretched(false);
        normal->setEnabled(false);
        stretch->setEnabled(true);
        m_s.view->setMode(PictureView::Mode::Focus); // enter focus mode again at the natural size
    });

    // "&Optionen"
    QAction *colView = c.add("ColViewMenuItem", QStringLiteral("&Farbfenster anzeigen"), CommandGroup::Always,
                             QKeySequence(QStringLiteral("Ctrl+Alt+W")));
    colView->setEnabled(false); // only while the picker runs
    connect(colView, &QAction::triggered, this, [this] {
        if (!m_colViewForm) {
            auto *form = new TColViewForm(m_s.parent);
            m_colViewForm = form;
            form->show();
        }
    });
    connect(c.add("JpgScaleMenuItem", QStringLiteral("JPG/JPEG Skalierung..."), CommandGroup::JpgScale),
            &QAction::triggered, this, &ViewCommands::showJpgScale);
}

void ViewCommands::applyViewModes()
{
    const TOrvistoOptions &o = *m_s.options;
    using Mode = PictureView::Mode;
    // Priority is DocCenter, then Stretch, then FocusMode, else Normal; this only matters when the
    // options were set outside the trigger handler. AutoWinSize is not a view mode and only calls
    // fitWindow.
    const Mode mode = o.DocCenter ? Mode::Centred : o.Stretch ? Mode::Stretched : o.FocusMode ? Mode::Focus : Mode::Normal;
    m_s.view->setMode(mode);
    m_s.view->setTransparent(o.Trans);
    if (o.AutoWinSize && m_s.fitWindow)
        m_s.fitWindow();
}

void ViewCommands::applyBackgroundColour()
{
    QColor colour = shapeColour(m_s.options->BackColr);
    // A BackColr with no valid colour falls back to colour number 0.
    if (!colour.isValid())
        colour = shapeColour(0);
    PictureView *view = m_s.view;
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, colour);
    view->setPalette(pal);
    view->setBackgroundRole(QPalette::Window);
    // The viewport is a separate widget with its own palette, so it needs the colour and auto-fill
    // as well.
    view->viewport()->setPalette(pal);
    view->viewport()->setAutoFillBackground(true);
}

void ViewCommands::FullScreenMenuItemClick()
{
    // Without a picture the command does nothing.
    if (!m_s.document->hasPicture())
        return;
    delete m_fullScreenForm; // one full-screen window at a time
    auto *full = new TFullScreenForm(m_s.document->image(), m_s.options->Trans, !m_s.options->FSClosedClick);
    m_fullScreenForm = full;
    full->showFullScreen();
}

void ViewCommands::setColourPicker(bool on)
{
    m_colView = on;
    // The timer is created on the first call only; later calls reuse it.
    if (!m_pickerTimer) {
        m_pickerTimer = new QTimer(this);
        m_pickerTimer->setInterval(100);
        connect(m_pickerTimer, &QTimer::timeout, this, &ViewCommands::pickColour);
    }
    // The colour window can only be opened while the picker runs.
    m_commands->find(QStringLiteral("ColViewMenuItem"))->setEnabled(on);
    if (on) {
        m_pickerTimer->start();
        return;
    }
    m_pickerTimer->stop();
    // Status field 2 gets back its idle text, taken from the text source or "Farbcodes" when there
    // is none or it is empty.
    const QString text = m_s.texts ? m_s.texts->GetText(QStringLiteral("statbar_colview")) : QString();
    if (m_s.setStatusText)
        m_s.setStatusText(2, text.isEmpty() ? QStringLiteral("Farbcodes") : text);
    delete m_colViewForm;
}

void ViewCommands::pickColour()
{
    if (!m_s.grabber)
        return;
    // A 1x1 area at the cursor's screen position; a null image skips this tick.
    const QImage px = m_s.grabber->grabArea(QRect(QCursor::pos(), QSize(1, 1)));
    if (px.isNull())
        return;
    const QColor colour = QColor::fromRgb(px.pixel(0, 0));
    const QString code = ColorToHtmlCode(colour);
    // qobject_cast gives null when no colour window is open; the status bar still gets the code.
    if (auto *form = qobject_cast<TColViewForm *>(m_colViewForm.data()))
        form->showColour(colour, code);
    if (m_s.setStatusText)
        m_s.setStatusText(2, code);
}

void ViewCommands::showJpgScale()
{
    // At most one JPEG-scale window; calls while it exists do nothing.
    if (m_jpgScaleForm)
        return;
    auto *form = new TJpgScaleBMForm(*m_s.document, m_s.parent);
    m_jpgScaleForm = form;
    form->show();
}

void ViewCommands::closeJpgScale()
{
    if (m_jpgScaleForm)
        m_jpgScaleForm->deleteLater();
    m_jpgScaleForm = nullptr;
}

QList<QWidget *> ViewCommands::floatingWindows() const
{
    QList<QWidget *> windows;
    // Windows not open are skipped; the JPEG-scale window is not in this list.
    for (QWidget *w : {m_colViewForm.data(), m_fullScreenForm.data()})
        if (w)
            windows.append(w);
    return windows;
}

} // namespace ov::document
