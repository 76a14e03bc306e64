/*
 * Builds the modal AVI viewer: a picture widget above a row of buttons, a frame counter and an
 * Autorepeat box, with one context menu for the background colour. openFile opens an AviReader and
 * a FramePrefetch for the path, resets the step state and starts playing. While playing, a precise
 * timer calls tick, which asks AviPlayback which frame the elapsed clock makes due and shows a
 * frame decoded ahead when one is ready, otherwise decodes it through showFrame. Stepping stops
 * the timer and moves through AviPlayback's own counter instead. m_lastShown is shared by tick and
 * showFrame so the same frame is not decoded twice in a row. Settings are read from the registry
 * on construction and written back when the dialog closes.
 */
#include "video/AviViewForm.h"

#include "app/dialogs/DialogService.h"
#include "platform/Registry.h"
#include "video/GrabberGeometry.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov::video {

namespace {

// The stored colour is the platform's integer: 0x00BBGGRR.
QColor colourOfStored(quint32 v)
{
    // Red sits in the low byte, so a stored 0x00332211 gives red 0x11, green 0x22 and blue 0x33;
    // the top byte is ignored.
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}
quint32 storedOfColour(const QColor &c)
{
    // The inverse of colourOfStored; alpha is dropped, so the top byte written is always zero.
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

} // namespace

// Paints the frame it was last given, centred over the background colour; frame() returns that
// same image, which is what shownFrame reports.
class AviPicture : public QWidget
{
public:
    explicit AviPicture(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("AviAnimate"));
        // paintEvent fills its whole rectangle before drawing, so Qt need not erase the background
        // first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setFrame(const QImage &frame)
    {
        m_frame = frame;
        update();
    }
    void setBackground(const QColor &c)
    {
        m_background = c;
        update();
    }
    const QImage &frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_background);
        if (m_frame.isNull())
            return;
        QSize size = m_frame.size();
        // Only a frame larger than the widget in either direction is scaled: 640 x 480 in a 320 x
        // 400 area becomes 320 x 240, while 160 x 120 in the same area stays 160 x 120.
        if (size.width() > width() || size.height() > height())
            size.scale(this->size(), Qt::KeepAspectRatio); // never cut off, never enlarged
        // Centred in both directions: in the example above the top margin is (400 - 240) / 2 = 80.
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        // Smooth filtering only when the size actually changes; at 1:1 it would cost time for
        // nothing.
        p.setRenderHint(QPainter::SmoothPixmapTransform, size != m_frame.size());
        p.drawImage(target, m_frame);
    }

private:
    QImage m_frame;
    QColor m_background = QColor(0xf0, 0xf0, 0xf0);
};

TAviViewBMForm::TAviViewBMForm(Services services, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TAviViewBMForm"), QStringLiteral("AviViewMultiLanguage"),
                     QStringLiteral("Set_AviViewForm_Title"), owner),
      m_s(std::move(services))
{
    setObjectName(QStringLiteral("TAviViewBMForm"));
    setWindowTitle(QStringLiteral("AVI-Betrachter"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_picture = new AviPicture(this);
    outer->addWidget(m_picture, 1);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("AviViewPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 4);
    // setAutoDefault(false) keeps a focused button from becoming the dialog's default for Enter.
    const auto button = [&](QPushButton *&b, const char *name, const char *caption) {
        b = new QPushButton(QString::fromUtf8(caption), panel);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        row->addWidget(b);
    };
    button(AviVNewBitBtn, "AviVNewBitBtn", "Neu laden...");
    button(AviVStartButton, "AviVStartButton", "Start");
    button(AviViewStopButton, "AviViewStopButton", "Stop");
    button(OnePicRetButton, "OnePicRetButton", "<<<");
    CountDispPanel = new QLabel(QStringLiteral("1"), panel);
    CountDispPanel->setObjectName(QStringLiteral("CountDispPanel"));
    CountDispPanel->setFrameShape(QFrame::Panel);
    CountDispPanel->setFrameShadow(QFrame::Sunken);
    CountDispPanel->setAlignment(Qt::AlignCenter);
    CountDispPanel->setMinimumWidth(48);
    row->addWidget(CountDispPanel);
    button(OnePicAgoButton, "OnePicAgoButton", ">>>");
    AutoRepCheckBox = new QCheckBox(QStringLiteral("Autorepeat"), panel);
    AutoRepCheckBox->setObjectName(QStringLiteral("AutoRepCheckBox"));
    row->addWidget(AutoRepCheckBox);
    row->addStretch();
    button(AviViewCloseButton, "AviViewCloseButton", "&Schließen");
    outer->addWidget(panel);
    // Stepping back stays off until a step has been made; stepForward and stepBack set it from
    // AviPlayback::backEnabled.
    OnePicRetButton->setEnabled(false);

    AviViewColPopupMenu = new QMenu(this);
    AviViewColPopupMenu->setObjectName(QStringLiteral("AviViewColPopupMenu"));
    QAction *colour = AviViewColPopupMenu->addAction(QStringLiteral("&Hintergrundfarbe..."));
    colour->setObjectName(QStringLiteral("AviViewBCMenuItem"));
    connect(colour, &QAction::triggered, this, &TAviViewBMForm::chooseBackground);
    // The picture and the button panel open the same menu, at the clicked point mapped from the
    // widget to the screen.
    for (QWidget *w : {static_cast<QWidget *>(m_picture), panel}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &at) { AviViewColPopupMenu->popup(w->mapToGlobal(at)); });
    }

    connect(AviVStartButton, &QPushButton::clicked, this, &TAviViewBMForm::start);
    connect(AviViewStopButton, &QPushButton::clicked, this, &TAviViewBMForm::stop);
    connect(OnePicAgoButton, &QPushButton::clicked, this, &TAviViewBMForm::stepForward);
    connect(OnePicRetButton, &QPushButton::clicked, this, &TAviViewBMForm::stepBack);
    connect(AviViewCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // The flag is set before reject so the caller, reading loadAnotherRequested after the dialog
    // returns, can tell this from a plain close.
    connect(AviVNewBitBtn, &QPushButton::clicked, this, [this] {
        m_loadAnother = true;
        reject();
    });
    // PreciseTimer keeps millisecond accuracy for the short intervals start asks for.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TAviViewBMForm::tick);

    // loadSettings writes to AutoRepCheckBox and m_picture, so it must run after both are built;
    // translation runs after every widget exists.
    loadSettings();
    Language().components().addDescendants(this);
    TranslateNow();
    // The window follows the grabber size, not the clip.
    const GrabberSize g = grabberSize(m_s.grabberSetting);
    m_picture->setMinimumSize(80, 60);
    // Room for the grabber-sized picture, the button row's preferred height and 30 pixels on each
    // axis.
    resize(g.width + 30, g.height + panel->sizeHint().height() + 30);
}

TAviViewBMForm::~TAviViewBMForm() = default;

void TAviViewBMForm::loadSettings()
{
    using namespace ov::platform;
    // Default first, so a missing key or value leaves this colour; the repeat box then keeps its
    // unchecked state.
    m_background = QColor(0xf0, 0xf0, 0xf0);
    if (!m_s.registry)
        return;
    if (const auto key = RegKey::open(*m_s.registry, Hive::CurrentUser, QLatin1String(kAviSettingsKey), false)) {
        if (const auto repeat = key->readDword(QStringLiteral("AviAutoRepeat")))
            AutoRepCheckBox->setChecked(*repeat != 0);
        if (const auto colour = key->readDword(QStringLiteral("BackgrColr")))
            m_background = colourOfStored(*colour);
    }
    // Reached only with a registry; without one the picture keeps its own default, which is the
    // same colour.
    m_picture->setBackground(m_background);
}

void TAviViewBMForm::saveSettings()
{
    using namespace ov::platform;
    if (!m_s.registry)
        return;
    // Both values are written within one batch and committed together.
    Registry::Batch batch(*m_s.registry);
    if (const auto key = RegKey::open(*m_s.registry, Hive::CurrentUser, QLatin1String(kAviSettingsKey), true)) {
        key->writeDword(QStringLiteral("AviAutoRepeat"), AutoRepCheckBox->isChecked() ? 1 : 0);
        key->writeDword(QStringLiteral("BackgrColr"), storedOfColour(m_background));
    }
    batch.commit();
}

bool TAviViewBMForm::openFile(const QString &path, QString *error)
{
    // The previous reader is replaced even when opening fails, leaving m_reader null; the message
    // comes from AviReader::open.
    m_reader = AviReader::open(path, error);
    if (!m_reader)
        return false;
    m_path = path;
    m_ahead = FramePrefetch::open(path);
    // A fresh AviPlayback for the new frame count resets the step counter, matching the label set
    // to 1.
    m_steps = AviPlayback(m_reader->frameCount());
    CountDispPanel->setText(QStringLiteral("1"));
    OnePicRetButton->setEnabled(false);
    setWindowTitle(windowTitle() + QStringLiteral(" - [") + path + QLatin1Char(']'));
    // Forces showFrame to decode frame 0 even if frame 0 of an earlier file was on screen.
    m_lastShown = -1;
    showFrame(0);
    start();
    return true;
}

QImage TAviViewBMForm::shownFrame() const
{
    return m_picture->frame();
}

void TAviViewBMForm::showFrame(int index)
{
    // A failed decode returns before m_lastShown changes, so the old picture stays and the next
    // call tries the same index again.
    if (!m_reader || index == m_lastShown)
        return;
    QString error;
    const QImage frame = m_reader->frame(index, &error);
    if (frame.isNull())
        return;
    m_lastShown = index;
    m_picture->setFrame(frame);
}

void TAviViewBMForm::start()
{
    if (!m_reader)
        return;
    // Restarting the clock puts frameDue back at the first frame. The interval is half a frame's
    // time, at least 5 ms: 25 fps gives 20 ms, 200 fps gives int(2.5) = 2 and so 5, a rate under 1
    // counts as 1 and gives 500 ms.
    m_clock.start();
    m_timer.start(std::max(5, int(500 / std::max(1.0, m_reader->framesPerSecond()))));
    // An immediate tick shows the first due frame without waiting one interval.
    tick();
}

void TAviViewBMForm::stop()
{
    m_timer.stop();
    m_steps.stop();
    OnePicRetButton->setEnabled(false);
}

void TAviViewBMForm::tick()
{
    const int due = AviPlayback::frameDue(m_clock.elapsed(), m_reader->framesPerSecond(), m_reader->frameCount(),
                                          AutoRepCheckBox->isChecked());
    // A negative index from frameDue ends playing; the last frame shown stays on screen.
    if (due < 0) {
        m_timer.stop();
        return;
    }
    if (m_ahead && due != m_lastShown) {
        // A frame decoded ahead is shown at once; the worker moves on to the next ones.
        const QImage ready = m_ahead->take(due);
        // Asks for the frames after the one now due, so the worker stays ahead of the clock.
        m_ahead->want(due + 1, 4);
        // A prefetched image of another size than the reader's frames is not used; the frame is
        // decoded directly instead.
        if (!ready.isNull() && ready.size() == m_reader->frameSize()) {
            m_lastShown = due;
            m_picture->setFrame(ready);
            return;
        }
    }
    showFrame(due);
}

void TAviViewBMForm::stepForward()
{
    m_timer.stop();
    // The result is treated as 1-based: 0 or less means there is nothing to show, and showFrame
    // gets frame - 1.
    const int frame = m_steps.forward();
    if (frame <= 0)
        return;
    CountDispPanel->setText(QString::number(m_steps.shown()));
    OnePicRetButton->setEnabled(m_steps.backEnabled());
    showFrame(frame - 1);
}

void TAviViewBMForm::stepBack()
{
    m_timer.stop();
    // Mirrors stepForward, moving the counter backwards instead.
    const int frame = m_steps.back();
    if (frame <= 0)
        return;
    CountDispPanel->setText(QString::number(m_steps.shown()));
    OnePicRetButton->setEnabled(m_steps.backEnabled());
    showFrame(frame - 1);
}

void TAviViewBMForm::chooseBackground()
{
    // Without a dialog service the colour cannot be changed; a cancelled choice keeps the current
    // one. The new colour reaches the registry only through saveSettings in done.
    if (!m_s.dialogs)
        return;
    if (const auto chosen = m_s.dialogs->chooseColor(this, m_background)) {
        m_background = *chosen;
        m_picture->setBackground(m_background);
    }
}

void TAviViewBMForm::done(int result)
{
    // Every way out (close button, "Neu laden...", closing the window) passes here, so the timer
    // stops and settings are saved before the base class closes the dialog.
    m_timer.stop();
    saveSettings();
    TBaseModalForm::done(result);
}

} // namespace ov::video
