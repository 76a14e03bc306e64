/*
 * Implements the self-ending progress window and a registry of the running ones. Start centres and
 * shows the form and starts a repeating watchdog timer, and each Step advances the bar. end() is
 * reached when the position meets the total, when the total is zero, or when a watchdog tick finds
 * no progress since the tick before. end() unregisters, hides and schedules deletion once, so a
 * ProgressRef's QPointer turns null and later steps do nothing.
 */
#include "app/dialogs/ProgressForm.h"

#include <QApplication>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <algorithm>

namespace ov::app {

namespace {

// Forms in creation order; the constructor adds each one, and end() and the destructor remove it,
// so Current() returns the newest.
std::vector<TProgressForm *> g_running;
// Read when a form is constructed, so a changed interval only affects forms created afterwards.
int g_watchdogInterval = 2000;

// The bar is drawn in yellow; the Fusion style honours the palette on every platform theme.
QStyle *barStyle()
{
    // Created once and shared by all bars; if the style cannot be created, the bar keeps the
    // application's style.
    static QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"));
    return style;
}

} // namespace

TProgressForm::TProgressForm(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_language(this, QStringLiteral("ProgressMultiLanguage"), QStringLiteral("caption_progressform_progress"))
{
    setObjectName(QStringLiteral("TProgressForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Fortschrittsanzeige..."));
    setCursor(Qt::WaitCursor);
    setFixedSize(394, 18);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("KonvProgressBar"));
    m_bar->setGeometry(9, 4, 376, 10);
    m_bar->setTextVisible(false);
    if (QStyle *style = barStyle())
        m_bar->setStyle(style);

    m_watchdog.setObjectName(QStringLiteral("ExceptTimer"));
    m_watchdog.setInterval(g_watchdogInterval);
    connect(&m_watchdog, &QTimer::timeout, this, &TProgressForm::watchdogTick);

    m_language.components().add(m_bar);
    m_language.components().add(&m_watchdog);
    g_running.push_back(this);
    m_language.ApplyCurrentLanguage();
}

TProgressForm::~TProgressForm()
{
    g_running.erase(std::remove(g_running.begin(), g_running.end(), this), g_running.end());
}

void TProgressForm::SetTotal(int total)
{
    // Negative totals count as 0, which makes Start end the form at once.
    m_total = std::max(0, total);
}

void TProgressForm::Start()
{
    if (m_ended)
        return;
    QPalette pal = m_bar->palette();
    pal.setColor(QPalette::Highlight, Qt::yellow);
    m_bar->setPalette(pal);
    // A range of at least 0..1, because a 0..0 range would turn the bar into a busy indicator.
    m_bar->setRange(0, std::max(1, m_total));
    m_bar->setValue(0);
    // Resets the watchdog's baseline, so the first interval needs a step made after Start.
    m_positionAtLastTick = m_position;
    if (m_total == 0) {
        end();
        return;
    }
    // Centres the form on the owner's top-level window, or on the primary screen when there is no
    // owner.
    if (QWidget *owner = parentWidget())
        move(owner->window()->frameGeometry().center() - rect().center());
    else if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    m_watchdog.start();
}

void TProgressForm::Step(int delta)
{
    if (m_ended)
        return;
    // Each step adds between 0 and 255; for example Step(300) adds 255, Step(-5) adds nothing, and
    // the bar's value is capped at the total.
    m_position += std::clamp(delta, 0, 255);
    m_bar->setValue(std::min(m_position, m_total));
    if (m_position >= m_total)
        end();
}

void TProgressForm::watchdogTick()
{
    // A tick with no step since the last tick ends the form, so a caller must step at least once
    // per interval (every 2000 ms by default).
    if (m_position == m_positionAtLastTick)
        end();
    else
        m_positionAtLastTick = m_position;
}

void TProgressForm::end()
{
    // The guard lets Start, Step and the watchdog all reach end() while its work runs only once.
    if (m_ended)
        return;
    m_ended = true;
    m_watchdog.stop();
    g_running.erase(std::remove(g_running.begin(), g_running.end(), this), g_running.end());
    hide();
    // Deleted later rather than now, because end() can run inside the timer's timeout handler or
    // inside a caller's Step.
    deleteLater();
}

const std::vector<TProgressForm *> &TProgressForm::Running()
{
    return g_running;
}

TProgressForm *TProgressForm::Current()
{
    return g_running.empty() ? nullptr : g_running.back();
}

void TProgressForm::SetWatchdogIntervalForTests(int milliseconds)
{
    g_watchdogInterval = milliseconds;
}

ProgressRef ProgressRef::Start(QWidget *owner, int total, const QString &caption)
{
    ProgressRef ref;
    auto *form = new TProgressForm(owner);
    ref.m_form = form;
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    form->SetTotal(total);
    form->Start();
    return ref;
}

void ProgressRef::Step(int delta)
{
    if (TProgressForm *form = m_form.data())
        form->Step(delta);
}

} // namespace ov::app
