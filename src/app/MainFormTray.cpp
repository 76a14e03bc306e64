// The tray icon and its menu, hiding and showing the program, minimising and maximising.
#include "app/MainForm.h"

#include "app/MenuLayout.h"
#include "app/TrayAnimation.h"
#include "app/dialogs/ActiveDialog.h"
#include "app/dialogs/BarPopupMenu.h"
#include "app/dialogs/DialogService.h"
#include "app/workspace/ProgramImages.h"
#include "platform/X11Window.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace ov::app {

namespace {
const char kTitle[] = "Orvisto 5.0";
}

void TMainForm::buildTray()
{
    // The tray menu, top to bottom.
    m_trayMenu = new TBarPopupMenu(QStringLiteral("Orvisto 5.0 Professional"), this);
    m_trayMenu->setObjectName(QStringLiteral("TrayBarPopupMenu"));
    PlaceTrayMenu(m_trayMenu.data(), [this](const QString &name) { return findCommand(name); });

    m_trayTimer = new QTimer(this);
    m_trayTimer->setInterval(700);
    connect(m_trayTimer, &QTimer::timeout, this, &TMainForm::cycleTrayImage);

    if (m_services.trayAvailable) {
        m_tray = new QSystemTrayIcon(this);
        m_tray->setToolTip(QLatin1String(kTitle));
        // No context menu is attached: a right click pops up our menu only while no
        // modal dialog is open.
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Context)
                trayRightClick(QCursor::pos());
            else if (reason == QSystemTrayIcon::DoubleClick)
                trayDoubleClick();
        });
    }
    ApplyTrayImages();
    // The tray icon is visible and minimises into the tray exactly while TnaUse is set.
    if (m_tray)
        m_tray->setVisible(m_options.TnaUse);
}

void TMainForm::ApplyTrayImages()
{
    m_trayImages = trayImages(ov::app::ApplyTrayImages(m_options.TimeScan, m_options.PrintScan, m_options.PersSave));
    m_trayImageIndex = 0;
    if (m_tray)
        m_tray->setIcon(m_trayImages.front());
    if (m_trayImages.size() > 1)
        m_trayTimer->start();
    else
        m_trayTimer->stop();
}

void TMainForm::cycleTrayImage()
{
    m_trayImageIndex = (m_trayImageIndex + 1) % m_trayImages.size();
    if (m_tray)
        m_tray->setIcon(m_trayImages[m_trayImageIndex]);
}

QRect TMainForm::trayRect() const
{
    if (!m_tray || !m_tray->isVisible())
        return {};
    return m_tray->geometry();
}

void TMainForm::HideToTray()
{
    if (m_tray && m_tray->isVisible()) {
        m_inTray = true;
        SetToolWindowsVisible(false);
        hide();
    } else {
        // No tray icon to come back through: stay reachable from the task bar.
        showMinimized();
    }
}

void TMainForm::ShowFromTray()
{
    if (m_inTray)
        SetToolWindowsVisible(true);
    m_inTray = false;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    ov::platform::requestActivation(this);
}

QWidget *TMainForm::activeDialogWindow() const
{
    const QString name = ActiveDialogName();
    if (name.isEmpty())
        return nullptr;
    const bool byClass = name.startsWith(QLatin1Char('T'));
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == this)
            continue;
        if (byClass) {
            const QString cls = QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
            if (cls == name || w->objectName() == name)
                return w;
        } else if (w->windowTitle() == name) {
            return w;
        }
    }
    return nullptr;
}

void TMainForm::trayRightClick(const QPoint &globalPos)
{
    if (m_trayMenuBlocked)
        return; // the inspector runs; it gives the menu back when it ends
    if (ActiveDialogName().isEmpty()) {
        m_trayMenu->popup(globalPos);
        return;
    }
    // A modal dialog is open: no menu, bring the dialog to the front instead.
    if (QWidget *dialog = activeDialogWindow()) {
        dialog->raise();
        dialog->activateWindow();
        ov::platform::requestActivation(dialog);
    }
}

void TMainForm::trayDoubleClick()
{
    if (isVisible() && !isMinimized())
        HideToTray();
    else
        ShowFromTray();
}

void TMainForm::trayPopupPopdown()
{
    if (isVisible() && !isMinimized())
        HideToTray();
    else
        ShowFromTray();
}

// ---- system commands ---------------------------------------------------------------

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_handlingState)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    const Qt::WindowStates now = windowState();
    if ((now & Qt::WindowMinimized) && !(change->oldState() & Qt::WindowMinimized) && !m_inTray) {
        QMetaObject::invokeMethod(this, &TMainForm::minimiseCommand, Qt::QueuedConnection);
    } else if ((now & Qt::WindowMaximized) && !(change->oldState() & Qt::WindowMaximized) && m_options.MagneticFE) {
        // The window manager maximised: already where the magnetic maximise puts the window
        // while no explorer floats beside it; the next maximise command restores.
        if (m_maximiseToggle % 2 == 1)
            ++m_maximiseToggle;
    } else if (!(now & Qt::WindowMaximized) && (change->oldState() & Qt::WindowMaximized) && m_maximiseToggle % 2 == 0) {
        ++m_maximiseToggle; // restored by the window manager: the next maximise maximises again
    }
}

void TMainForm::minimiseCommand()
{
    const bool trayShown = m_tray && m_tray->isVisible();
    if (m_options.AnimMin) {
        // Our animation replaces the normal minimise.
        if (isMinimized()) {
            m_handlingState = true;
            setWindowState(windowState() & ~Qt::WindowMinimized);
            m_handlingState = false;
        }
        for (int i = 0; i < m_options.AnimCount; ++i) {
            const QRect to = trayRect();
            if (!to.isValid()) {
                message(QLatin1String(kTitle), QStringLiteral("Das Handle für die System-Tray konnte nicht besorgt werden"),
                        MsgIcon::Error, MsgButtons::Ok);
                break;
            }
            if (!animateToRect(frameGeometry(), to)) {
                message(QLatin1String(kTitle),
                        QStringLiteral("Die API-Funktion \"DrawAnimatedRects()\" schlug fehl!"), MsgIcon::Error,
                        MsgButtons::Ok);
                break;
            }
        }
        HideToTray();
        return;
    }
    if (!isMinimized()) {
        m_handlingState = true;
        showMinimized();
        m_handlingState = false;
    }
    if (m_options.TnaUse && trayShown) {
        m_handlingState = true;
        setWindowState(windowState() & ~Qt::WindowMinimized);
        m_handlingState = false;
        HideToTray();
    }
}

void TMainForm::maximiseCommand()
{
    // The magnetic explorers' maximise leaves room for a directory explorer floating beside
    // the window; while none does, it is the window manager's own maximise, which keeps the
    // whole frame on the work area and knows the place to come back to.
    m_handlingState = true;
    if (m_maximiseToggle % 2 == 1)
        showMaximized();
    else
        showNormal();
    m_handlingState = false;
    ++m_maximiseToggle;
}

} // namespace ov::app
