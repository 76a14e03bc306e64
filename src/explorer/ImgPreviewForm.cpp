/*
 * Runs the modal picture browser: restart builds the mode's BrowseList, drops names in m_leftOut
 * and resets m_nav, then showCurrent loads the picture at the navigation index through m_cache,
 * displays it and prefetches its neighbours. A picture that fails is renamed or left out, and the
 * list is rebuilt in the same loop, while an unreadable file or an empty list closes the window
 * through closeLater, whose m_closing flag later handlers check. The slideshow drives
 * SlideShowTimer through the Timer adapter, and each tick steps m_nav and calls showCurrent. Start
 * or ShowPicture must follow construction, and done stops the timer and stores the slideshow
 * settings.
 */
#include "explorer/ImgPreviewForm.h"

#include "app/dialogs/DialogService.h"
#include "explorer/DefectRename.h"
#include "explorer/SlideConfigForm.h"
#include "formats/Graphic.h"
#include "i18n/TextSource.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace ov::explorer {

using ov::app::MsgButtons;
using ov::app::MsgIcon;
using ov::app::MsgResult;

// The slideshow's timer: the window's own QTimer behind the slideshow's interface.
class TImgPreviewBMForm::Timer : public ISlideTimer
{
public:
    // Does not own the QTimer: it is a QObject child of the window and is deleted with it.
    explicit Timer(QTimer *timer) : m_timer(timer) {}
    void start(int intervalMs) override { m_timer->start(intervalMs); }
    void stop() override { m_timer->stop(); }

private:
    QTimer *m_timer;
};

namespace {

SlideSettings storedSettings(ov::platform::Registry *registry)
{
    return registry ? SlideSettings::load(*registry) : SlideSettings{};
}

QPushButton *stepButton(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    // Keeps a focused button from becoming the dialog's default, so pressing Enter, as in the
    // go-to field, does not click whichever step button last had focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The initializer relies on the members' declaration order: m_s is built before m_slideshow reads
// its registry, and m_timer before m_slideshow binds to it; SlideShowTimer itself is created
// inside m_timer's initializer, parented to the window.
TImgPreviewBMForm::TImgPreviewBMForm(BrowseMode mode, Services services, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TImgPreviewBMForm"), QStringLiteral("ImgPreviewMultiLanguage"),
                     QStringLiteral("caption_prev"), owner),
      m_mode(mode),
      m_s(std::move(services)),
      m_timer(std::make_unique<Timer>(SlideShowTimer = new QTimer(this))),
      m_slideshow(*m_timer, storedSettings(m_s.registry))
{
    setObjectName(QStringLiteral("TImgPreviewBMForm"));
    setWindowTitle(QStringLiteral("Vorschau"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    SetHelpTopic(QStringLiteral("extratools.htm"));
    resize(560, 440);
    SlideShowTimer->setObjectName(QStringLiteral("SlideShowTimer"));
    SlideShowTimer->setInterval(2000);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    auto *topRow = new QHBoxLayout;
    TopPanel = new QLabel(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setTextFormat(Qt::PlainText);
    StretchCheckBox = new QCheckBox(QStringLiteral("&Stretchen"), this);
    StretchCheckBox->setObjectName(QStringLiteral("StretchCheckBox"));
    topRow->addWidget(TopPanel, 1);
    topRow->addWidget(StretchCheckBox);
    outer->addLayout(topRow);

    // Created without a parent: setWidget below reparents it into the scroll area, which owns it
    // from then on.
    PreviewImage = new QLabel;
    PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    PreviewImage->setTextFormat(Qt::PlainText);
    PreviewScrollBox = new QScrollArea(this);
    PreviewScrollBox->setObjectName(QStringLiteral("PreviewScrollBox"));
    PreviewScrollBox->setWidget(PreviewImage);
    PreviewScrollBox->setAlignment(Qt::AlignCenter);
    outer->addWidget(PreviewScrollBox, 1);

    PropPanel = new QWidget(this);
    PropPanel->setObjectName(QStringLiteral("PropPanel"));
    auto *bottom = new QHBoxLayout(PropPanel);
    bottom->setContentsMargins(0, 2, 0, 2);
    FirstBitBtn = stepButton(PropPanel, "FirstBitBtn", QStringLiteral("|<<"), QStringLiteral("Erste Grafik anzeigen"));
    RetBitBtn = stepButton(PropPanel, "RetBitBtn", QStringLiteral("<&<<"), QStringLiteral("Vorherige Grafik anzeigen"));
    NextBitBtn = stepButton(PropPanel, "NextBitBtn", QStringLiteral(">&>>"), QStringLiteral("Nächste Grafik anzeigen"));
    LastBitBtn = stepButton(PropPanel, "LastBitBtn", QStringLiteral(">>|"), QStringLiteral("Letzte Grafik anzeigen"));
    GoToLabel = new QLabel(QStringLiteral("Gehe &zu:"), PropPanel);
    GoToLabel->setObjectName(QStringLiteral("GoToLabel"));
    GoToEdit = new QLineEdit(PropPanel);
    GoToEdit->setObjectName(QStringLiteral("GoToEdit"));
    GoToEdit->setMaxLength(5);
    // Allows only up to five digits, the empty text included; whether the number fits the list is
    // left to m_nav.goTo.
    GoToEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), GoToEdit));
    GoToEdit->setFixedWidth(GoToEdit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    GoToLabel->setBuddy(GoToEdit);
    WinDimCheckBox = new QCheckBox(QStringLiteral("Fenstergröße &anpassen"), PropPanel);
    WinDimCheckBox->setObjectName(QStringLiteral("WinDimCheckBox"));
    EditBitBtn = stepButton(PropPanel, "EditBitBtn", QStringLiteral("&Bearbeiten"), QString());
    NewChoiceBitBtn = stepButton(PropPanel, "NewChoiceBitBtn", QStringLiteral("&Verzeichnis..."), QString());
    SlideShowButton = stepButton(PropPanel, "SlideShowButton", QStringLiteral("Slideshow..."), QString());
    // All of these start hidden: restart shows them for a listing and leaves NewChoiceBitBtn to
    // mode ChosenFolder, while ShowPicture shows only WinDimCheckBox.
    for (QWidget *w : std::initializer_list<QWidget *>{FirstBitBtn, RetBitBtn, NextBitBtn, LastBitBtn, GoToLabel, GoToEdit,
                                                      WinDimCheckBox, EditBitBtn, NewChoiceBitBtn, SlideShowButton}) {
        bottom->addWidget(w);
        w->setVisible(false); // shown per mode
    }
    bottom->addStretch();
    outer->addWidget(PropPanel);

    SlideKonfigMenuItem = new QAction(QStringLiteral("Slideshow &konfigurieren..."), this);
    SlideKonfigMenuItem->setObjectName(QStringLiteral("SlideKonfigMenuItem"));
    // The scroll box's context menu lists its actions, and restart is the only place that adds
    // SlideKonfigMenuItem, so a single-picture preview offers none.
    PreviewScrollBox->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(FirstBitBtn, &QPushButton::clicked, this, &TImgPreviewBMForm::FirstBitBtnClick);
    connect(RetBitBtn, &QPushButton::clicked, this, &TImgPreviewBMForm::RetBitBtnClick);
    connect(NextBitBtn, &QPushButton::clicked, this, &TImgPreviewBMForm::NextBitBtnClick);
    connect(LastBitBtn, &QPushButton::clicked, this, &TImgPreviewBMForm::LastBitBtnClick);
    connect(GoToEdit, &QLineEdit::returnPressed, this, &TImgPreviewBMForm::GoToEditEnter);
    connect(EditBitBtn, &QPushButton::clicked, this, &TImgPreviewBMForm::EditBitBtnClick);
    connect(NewChoiceBitBtn, &QPushButton::clicked, this, &TImgPreviewBMForm::NewChoiceBitBtnClick);
    connect(SlideShowButton, &QPushButton::clicked, this, &TImgPreviewBMForm::SlideShowButtonClick);
    // The menu item shares the button's handler, so while a slideshow runs it stops the show
    // rather than opening the configuration.
    connect(SlideKonfigMenuItem, &QAction::triggered, this, &TImgPreviewBMForm::SlideShowButtonClick);
    connect(SlideShowTimer, &QTimer::timeout, this, &TImgPreviewBMForm::SlideShowTimerTimer);
    // toggled also fires on programmatic changes, so any change of the box lays the picture out
    // again.
    connect(StretchCheckBox, &QCheckBox::toggled, this, [this] { showScaled(); });
    // clicked fires only on user clicks: the setChecked calls in ShowPicture and changeEvent do
    // not fit the window by themselves.
    connect(WinDimCheckBox, &QCheckBox::clicked, this, [this] { fitWindow(); });

    Language().components().addDescendants(this);
    TranslateNow();
}

TImgPreviewBMForm::~TImgPreviewBMForm()
{
    // Stops ticks before m_slideshow and m_timer are destroyed; the QTimer, a QObject child, is
    // deleted later by the base destructor.
    SlideShowTimer->stop();
}

QString TImgPreviewBMForm::text(const char *key, const char *fallback) const
{
    // A missing text source and an empty translation both fall back to the given UTF-8 text, so a
    // key translated to "" still shows the fallback.
    const QString t = m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

void TImgPreviewBMForm::message(const QString &text)
{
    // Without a dialog service the message is dropped, and the caller carries on as it would after
    // the user's OK.
    if (m_s.dialogs)
        m_s.dialogs->messageBox(this, QString(), text, MsgIcon::Warning, MsgButtons::Ok);
}

void TImgPreviewBMForm::closeLater()
{
    // The close comes after the current step has finished.
    m_closing = true;
    SlideShowTimer->stop();
    // reject runs from the event loop once the current handler has returned; until then m_closing
    // stops slideshow ticks, blocks starting a slideshow and suppresses GoToEditEnter's second
    // message.
    QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
}

bool TImgPreviewBMForm::Start()
{
    return restart(true);
}

// Mode SinglePicture has no list and returns at once; the other modes rebuild everything from the
// folders, so NewChoiceBitBtnClick can reuse it.
bool TImgPreviewBMForm::restart(bool askFolder)
{
    if (m_mode == BrowseMode::SinglePicture)
        return true;
    if (m_mode == BrowseMode::ChosenFolder && askFolder) {
        const QString folder = m_s.dialogs ? m_s.dialogs->chooseFolder(this, text("showmsg_choice_dir", "Verzeichnis mit Grafiken wählen"),
                                                                       m_s.folders.chosenFolder)
                                           : QString();
        // An empty choice, whether cancelled or from a missing dialog service, closes the whole
        // browser.
        if (folder.isEmpty()) {
            closeLater();
            return false;
        }
        m_s.folders.chosenFolder = folder;
        // Left-out names belong to the previous folder, so a new folder starts with none.
        m_leftOut.clear();
    }
    switch (m_mode) {
    case BrowseMode::AutoFiles: setWindowTitle(text("Set_ImgPreviewForm_Title_Tag0", "Automatisch erzeugte Dateien")); break;
    case BrowseMode::FastSaved: setWindowTitle(text("Set_ImgPreviewForm_Title_Tag1", "Schnellgespeicherte Dateien")); break;
    default:
        setWindowTitle(text("Set_ImgPreviewForm_Title_Tag2", "Verzeichnis: ") + QDir::toNativeSeparators(m_s.folders.chosenFolder));
        break;
    }
    m_list = BrowseList::forMode(m_mode, m_s.folders);
    // Runs backwards so that a removal does not shift the indexes still to be checked.
    for (int i = m_list.count() - 1; i >= 0; --i)
        if (m_leftOut.contains(m_list.names().at(i)))
            m_list.remove(i);
    if (m_list.count() == 0) {
        if (m_mode == BrowseMode::ChosenFolder)
            message(text("showmsg_dir_no_corfiles", "In diesem Verzeichnis gibt es keine Grafikdateien."));
        else
            message(text("showmsg_file_not_here", "Die Datei existiert nicht.") + QStringLiteral("\r\n")
                    + QDir::toNativeSeparators(m_list.folder()));
        closeLater();
        return false;
    }
    m_nav.reset(m_list.count());
    for (QWidget *w : std::initializer_list<QWidget *>{FirstBitBtn, RetBitBtn, NextBitBtn, LastBitBtn, GoToLabel, GoToEdit,
                                                      WinDimCheckBox, EditBitBtn, SlideShowButton})
        w->setVisible(true);
    NewChoiceBitBtn->setVisible(m_mode == BrowseMode::ChosenFolder);
    // restart runs again for each new folder, and this check keeps the action from being added
    // twice.
    if (!PreviewScrollBox->actions().contains(SlideKonfigMenuItem))
        PreviewScrollBox->addAction(SlideKonfigMenuItem);
    // A slideshow left running across a new folder keeps its stop caption.
    SlideShowButton->setText(text(m_slideshow.running() ? "caption_stop_SlideShowButton" : "caption_start_SlideShowButton",
                                  m_slideshow.running() ? "Slideshow stoppen" : "Slideshow..."));
    return showCurrent();
}

bool TImgPreviewBMForm::showCurrent()
{
    // Loops until a picture shows, the window is set to close or the rebuilt list is empty.
    for (;;) {
        // The buttons follow the index before loading, so they are correct even when the load
        // fails.
        applyButtons();
        const int index = m_nav.index();
        const QString path = m_list.path(index);
        PictureLoad load = m_cache.take(path);
        if (load.ok()) {
            m_picture = load.graphic->toImage();
            setCaptionLine(m_list.names().at(index));
            showScaled();
            fitWindow();
            // Decode the neighbours now, so the next step finds them ready.
            QStringList keep{path};
            // For example, index 4 of 10 keeps paths 4, 5 and 3, and index 0 keeps only 0 and 1;
            // keepOnly then drops every other cached load.
            for (int near : {index + 1, index - 1})
                if (near >= 0 && near < m_list.count()) {
                    keep << m_list.path(near);
                    m_cache.prefetch(m_list.path(near));
                }
            m_cache.keepOnly(keep);
            return true;
        }
        const QString name = m_list.names().at(index);
        switch (load.failure) {
        // An unreadable file ends the session instead of being skipped.
        case LoadFailure::Unreadable:
            message(text("showmsg_file_not_here", "Die Datei existiert nicht.") + QStringLiteral("\r\n") + load.error);
            closeLater();
            return false;
        // A damaged file is renamed, and its name is left out of later listings only if the rename
        // fails.
        case LoadFailure::Damaged:
            message(text("showmsg_errorinf_in_graphic", "Die Datei enthält keine gültige Grafik und wird umbenannt: ") + load.error);
            if (renameDefect(path) != DefectRenameResult::Renamed) {
                message(text("showmsg_no_name_for_defect_graphic", "Die defekte Datei konnte nicht umbenannt werden."));
                m_leftOut.insert(name);
            }
            break;
        default: // refused: a sound file this decoder cannot show; left out, never renamed
            message(text("showmsg_error_in_gotoroutine", "Die Grafik konnte nicht geladen werden.") + QStringLiteral("\r\n")
                    + load.error);
            m_leftOut.insert(name);
            break;
        }
        // The list starts again from the same folder, without the picture that failed.
        m_cache.clear();
        m_list = BrowseList::forMode(m_mode, m_s.folders);
        for (int i = m_list.count() - 1; i >= 0; --i)
            if (m_leftOut.contains(m_list.names().at(i)))
                m_list.remove(i);
        if (m_list.count() == 0) {
            message(text("showmsg_dir_no_corfiles", "In diesem Verzeichnis gibt es keine Grafikdateien."));
            closeLater();
            return false;
        }
        // The navigation is sized anew for the rebuilt list before the next attempt.
        m_nav.reset(m_list.count());
    }
}

void TImgPreviewBMForm::ShowPicture(const QString &path)
{
    // Switching to SinglePicture makes restart, EditBitBtnClick and done's settings save skip this
    // window.
    m_mode = BrowseMode::SinglePicture;
    m_singlePath = path;
    WinDimCheckBox->setVisible(true);
    WinDimCheckBox->setChecked(true);
    // Loads straight from the file, bypassing the cache and its neighbour prefetch.
    PictureLoad load = loadPicture(path);
    if (!load.ok()) {
        // A preview never renames: the file belongs to a conversion the user set up.
        m_picture = QImage();
        // With m_picture null, showScaled and fitWindow return early, so the error text stays in
        // the label.
        PreviewImage->setText(load.error);
        PreviewImage->adjustSize();
        message(text(load.failure == LoadFailure::Unreadable ? "showmsg_file_not_here" : "showmsg_error_in_gotoroutine",
                     "Die Grafik konnte nicht geladen werden.")
                + QStringLiteral("\r\n") + load.error);
    } else {
        m_picture = load.graphic->toImage();
    }
    TopPanel->setText(text("caption_file", "Datei ") + QFileInfo(path).fileName());
    setWindowTitle(text("caption_prev", "Vorschau"));
    showScaled();
    fitWindow();
}

void TImgPreviewBMForm::applyButtons()
{
    FirstBitBtn->setEnabled(m_nav.firstEnabled());
    RetBitBtn->setEnabled(m_nav.prevEnabled());
    NextBitBtn->setEnabled(m_nav.nextEnabled());
    LastBitBtn->setEnabled(m_nav.lastEnabled());
}

void TImgPreviewBMForm::setCaptionLine(const QString &name)
{
    // With the fallback texts, index 2 of 7 named b.png reads "Datei 3 von 7 : b.png".
    TopPanel->setText(text("caption_file", "Datei ") + QString::number(m_nav.index() + 1) + text("caption_file_of", " von ")
                      + QString::number(m_list.count()) + QStringLiteral(" : ") + name);
}

void TImgPreviewBMForm::showScaled()
{
    // A null picture leaves the label as it is, such as ShowPicture's error text.
    if (m_picture.isNull())
        return;
    const bool stretch = StretchCheckBox->isChecked();
    // Stretching lets the label follow the viewport and scales the pixmap into it; otherwise the
    // label takes the picture's size and the box scrolls when the picture is larger.
    PreviewScrollBox->setWidgetResizable(stretch);
    PreviewImage->setScaledContents(stretch);
    PreviewImage->setPixmap(QPixmap::fromImage(m_picture));
    if (!stretch)
        PreviewImage->resize(m_picture.size());
}

void TImgPreviewBMForm::fitWindow()
{
    if (isMaximized() || !WinDimCheckBox->isChecked() || m_picture.isNull())
        return;
    const int chrome = PropPanel->sizeHint().height() + TopPanel->sizeHint().height() + 4;
    // For example, a 400x300 picture with frame width 1 and panel hints 30 and 20 high gives a
    // chrome of 54, so the window wants 410 by 368.
    QSize want(m_picture.width() + 4 + 2 * PreviewScrollBox->frameWidth() + 4,
               m_picture.height() + chrome + 2 * PreviewScrollBox->frameWidth() + 12);
    // The window is never narrower than the button row needs, nor lower than 160.
    want = want.expandedTo(QSize(PropPanel->sizeHint().width() + 8, 160));
    // Within the screen: a larger picture scrolls.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        want = want.boundedTo(screen->availableSize() * 19 / 20);
    resize(want);
}

void TImgPreviewBMForm::changeEvent(QEvent *event)
{
    // setChecked emits no clicked signal, so clearing the box does not call fitWindow; after
    // restoring, the user must tick it again to fit.
    TBaseModalForm::changeEvent(event);
    // A maximized window is never fitted: its box is cleared.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        WinDimCheckBox->setChecked(false);
}

void TImgPreviewBMForm::resizeEvent(QResizeEvent *event)
{
    TBaseModalForm::resizeEvent(event);
}

// Each step button moves the navigation first; showCurrent then loads the new index and refreshes
// the enabled buttons.
void TImgPreviewBMForm::FirstBitBtnClick()
{
    m_nav.first();
    showCurrent();
}

void TImgPreviewBMForm::RetBitBtnClick()
{
    m_nav.prev();
    showCurrent();
}

void TImgPreviewBMForm::NextBitBtnClick()
{
    m_nav.next();
    showCurrent();
}

void TImgPreviewBMForm::LastBitBtnClick()
{
    m_nav.last();
    showCurrent();
}

void TImgPreviewBMForm::GoToEditEnter()
{
    // The validator limits only the characters, so a number that goTo rejects is reported here and
    // the field cleared.
    if (!m_nav.goTo(GoToEdit->text())) {
        message(text("showmsg_not_correct_value", "Bitte geben Sie eine gültige Nummer ein."));
        GoToEdit->clear();
        return;
    }
    const int before = m_list.count();
    // A false result with m_closing set was already reported and closes the window; a changed
    // count means showCurrent rebuilt the list after its own message.
    if (!showCurrent() && !m_closing && before == m_list.count())
        message(text("showmsg_error_in_gotoroutine", "Die Grafik konnte nicht geladen werden."));
}

void TImgPreviewBMForm::EditBitBtnClick()
{
    // A preview of one picture has no list entry to take.
    if (m_picture.isNull() || m_mode == BrowseMode::SinglePicture)
        return;
    const MsgResult answer = m_s.dialogs ? m_s.dialogs->messageBox(this, QString(),
                                                                   text("msgdlg_would_change_to_main",
                                                                        "Soll die Grafik in das Hauptfenster übernommen werden?"),
                                                                   MsgIcon::Confirmation, MsgButtons::YesNoCancel)
                                         : MsgResult::Cancel;
    // Cancel, or a missing dialog service, leaves the browser unchanged; No takes the picture in
    // but keeps the browser open, and Yes also closes it with accept.
    if (answer == MsgResult::Cancel)
        return;
    // The picture is converted in memory: nothing is written beside the user's file.
    const QString path = m_list.path(m_nav.index());
    PictureLoad load = m_cache.take(path);
    if (!load.ok()) {
        message(text("showmsg_error_in_gotoroutine", "Die Grafik konnte nicht geladen werden.") + QStringLiteral("\r\n")
                + load.error);
        return;
    }
    // Without takeIntoDocument nothing is taken, though Yes still closes the window.
    if (m_s.takeIntoDocument)
        m_s.takeIntoDocument(path, *load.graphic);
    if (answer == MsgResult::Yes)
        accept();
}

void TImgPreviewBMForm::NewChoiceBitBtnClick()
{
    // Cancelling the folder choice closes the whole browser, since restart then calls closeLater.
    m_mode = BrowseMode::ChosenFolder;
    restart(true);
}

void TImgPreviewBMForm::SlideShowButtonClick()
{
    // The button and the menu item toggle: a running show is stopped without asking.
    if (m_slideshow.running()) {
        m_slideshow.stop();
        SlideShowButton->setText(text("caption_start_SlideShowButton", "Slideshow..."));
        return;
    }
    // The configuration always opens as inactive, whatever the current state.
    const SlideChoice current{m_slideshow.settings(), false};
    std::optional<SlideChoice> choice;
    if (m_s.configureSlideshow) {
        choice = m_s.configureSlideshow(current);
    } else {
        TSlideConfigBMForm form(current.settings, current.active, this);
        if (form.ShowModal() == QDialog::Accepted)
            choice = SlideChoice{form.settings(), form.active()};
    }
    // Accepted settings are kept even when the show is not switched on, and done later saves them.
    if (choice)
        m_slideshow.setSettings(choice->settings);
    if (choice && choice->active && !m_closing) {
        m_slideshow.start();
        SlideShowButton->setText(text("caption_stop_SlideShowButton", "Slideshow stoppen"));
    } else {
        SlideShowButton->setText(text("caption_start_SlideShowButton", "Slideshow..."));
    }
}

void TImgPreviewBMForm::SlideShowTimerTimer()
{
    // A message box open from the last step lets the timer fire again: skip those ticks.
    if (m_closing || m_inStep || m_list.count() == 0)
        return;
    m_inStep = true;
    // tick is handed the navigation to move; showCurrent then shows the new index, with failures
    // handled as for a step button.
    m_slideshow.tick(m_nav);
    showCurrent();
    m_inStep = false;
}

void TImgPreviewBMForm::done(int result)
{
    // accept and reject both end here, so every way of closing stops the timer and stores the
    // settings, unless no registry is set or the window is a single-picture preview.
    SlideShowTimer->stop();
    if (m_slideshow.running())
        m_slideshow.stop();
    if (m_s.registry && m_mode != BrowseMode::SinglePicture)
        m_slideshow.settings().save(*m_s.registry);
    TBaseModalForm::done(result);
}

} // namespace ov::explorer
