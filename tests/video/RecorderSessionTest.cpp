/*
 * Tests the recorder session, which ties together the recorder form, its controller, the hook
 * library and the host program. A fixture builds the session from fakes: a pattern screen, a hook
 * binding that logs each call, a dialog service with queued answers, a registry in a temporary
 * folder, and callbacks that count hiding, showing, tray state and played files. The tests walk
 * the lifecycle. Start hides the program and installs the hooks, shots and the timer work through
 * the form, and closing, compiling or a missing folder end the session and restore the program.
 */
#include "FakeDialogService.h"
#include "ScreenPattern.h"
#include "hooks/HookBinding.h"
#include "platform/Registry.h"
#include "platform/ScreenGrabber.h"
#include "video/AskAviViewForm.h"
#include "video/AviStructure.h"
#include "video/RecorderForm.h"
#include "video/RecorderSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ov::video;

namespace {

class PatternScreen : public ov::platform::IScreenGrabber
{
public:
    QRect screenRect() const override { return picture.rect(); }
    QImage grabArea(const QRect &rect) override { return picture.copy(rect.intersected(picture.rect())); }
    std::optional<QRect> activeWindowRect(bool) override { return std::nullopt; }
    std::optional<ov::platform::PointerImage> pointer() override { return std::nullopt; }
    std::optional<QRect> windowRectAt(const QPoint &) override { return std::nullopt; }
    QImage picture = ov::test::screenPattern(QSize(1024, 768));
};

// The hook library as a fake: what the session asked of it.
class RecordingHooks : public ov::hooks::HookBinding
{
public:
    QStringList calls;
    // The comma operator appends the call's name to calls and then yields 1 as the result.
    int InstallHook2(QWidget *) override { return calls << "install", 1; }
    int UninstallHook2() override { return calls << "uninstall", 1; }
    // Only the first argument is logged. With grabberSetting 0 the expected calls show 300 here.
    int ShowAviFrame(int edge, quint8, quint8, int) override { return calls << QStringLiteral("show %1").arg(edge), 1; }
    int HideAviFrame() override { return calls << "hide", 1; }
};

// Members are built in declaration order. dir comes before registry, whose folder it supplies.
// session comes last, so it is destroyed first, before the screen, hooks and dialogs it points to.
struct Fixture
{
    QTemporaryDir dir;
    PatternScreen screen;
    RecordingHooks hooks;
    ov::test::FakeDialogService dialogs;
    ov::platform::Registry registry{dir.filePath(QStringLiteral("registry"))};
    RecorderSettings settings;
    int hidden = 0, shown = 0;
    bool trayEnabled = true, open = false;
    QStringList played;
    std::unique_ptr<RecorderSession> session;

    Fixture()
    {
        settings.folder = dir.filePath(QStringLiteral("frames"));
        QDir().mkpath(settings.folder);
        settings.grabberSetting = 0;
        RecorderSession::Services s;
        s.controller.grabber = &screen;
        // Reads settings through this at each call, so a test can change f.settings during a
        // session.
        s.controller.settings = [this] { return settings; };
        s.hooks = &hooks;
        s.dialogs = &dialogs;
        s.registry = &registry;
        s.hideProgram = [this] { ++hidden; };
        s.showProgram = [this] { ++shown; };
        s.setTrayMenuEnabled = [this](bool on) { trayEnabled = on; };
        s.setRecorderOpen = [this](bool on) { open = on; };
        s.play = [this](const QString &f) { played << f; };
        session = std::make_unique<RecorderSession>(s);
    }
};

} // namespace

TEST(RecorderSession, RecordingHidesTheProgramAndEndingGivesEverythingBack)
{
    Fixture f;
    ASSERT_TRUE(f.session->start());
    // A second start while a session runs returns false.
    EXPECT_FALSE(f.session->start()) << "one recording at a time";
    TRecorderForm *form = f.session->form();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(f.hidden, 1);
    EXPECT_FALSE(f.trayEnabled);
    EXPECT_TRUE(f.open);
    // Start installs the hooks and then shows the frame, in that order.
    EXPECT_EQ(f.hooks.calls, QStringList({"install", "show 300"}));

    form->AviManPicButton->click();
    // The hook's Print signal takes a shot just as the button does. The two shots give frames 0
    // and 1.
    emit f.hooks.printKeyPressed();
    EXPECT_EQ(QDir(f.settings.folder).entryList(QDir::Files), QStringList({"00000000.bmp", "00000001.bmp"}));

    form->AviStartButton->click();
    EXPECT_TRUE(f.session->controller().timerRunning());
    // While the timer runs, compiling is disabled and Stop is enabled.
    EXPECT_FALSE(form->CompAviButton->isEnabled());
    EXPECT_TRUE(form->AviStopButton->isEnabled());
    form->AviStopButton->click();
    EXPECT_FALSE(f.session->controller().timerRunning());

    // Closing the form ends the session: the program is shown once, the tray menu is enabled
    // again, the recorder flag is off, and the last two hook calls hide the frame and then
    // uninstall.
    form->close(); // the close box or the window manager alike
    EXPECT_FALSE(f.session->running());
    EXPECT_EQ(f.shown, 1);
    EXPECT_TRUE(f.trayEnabled);
    EXPECT_FALSE(f.open);
    EXPECT_EQ(f.hooks.calls.mid(f.hooks.calls.size() - 2), QStringList({"hide", "uninstall"}));
}

TEST(RecorderSession, CompilingAsksForTheFileThenWritesAndOffersToPlay)
{
    Fixture f;
    ASSERT_TRUE(f.session->start());
    // Nothing recorded yet: the message, and the recorder stays.
    f.session->compile();
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_TRUE(f.session->running());

    f.session->shot(ShotSource::Button);
    f.session->shot(ShotSource::Button);
    // A cancelled file dialog gives the recorder and its frame back.
    f.hooks.calls.clear();
    f.session->compile();
    EXPECT_TRUE(f.session->running());
    EXPECT_TRUE(f.session->form()->isVisible());
    EXPECT_EQ(f.hooks.calls, QStringList({"hide", "uninstall", "show 300", "install"}));

    const QString avi = f.dir.filePath(QStringLiteral("clip.avi"));
    ov::app::FileDialogAnswer answer;
    answer.files = {avi};
    f.dialogs.fileAnswers.push_back(answer);
    // The question comes once the video is written (the writing runs its own event loop).
    QTimer poll;
    int asked = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *ask = qobject_cast<TAskAviViewBMForm *>(QApplication::activeModalWidget())) {
            ++asked;
            // Ticking this box before Play is what lets the second compile below skip the
            // question.
            ask->NotViewDlgCheckBox->setChecked(true);
            ask->PlayButton->click();
        }
    });
    poll.start(20);
    f.session->compile();
    EXPECT_FALSE(f.session->running()) << "the recorder closes after writing";
    const auto s = readAviStructure(avi, nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->samples.size(), 2u);
    // Play hands the video's path to the play callback.
    EXPECT_EQ(f.played, QStringList{avi});
    EXPECT_EQ(asked, 1);

    // Not asked again.
    ASSERT_TRUE(f.session->start());
    f.session->shot(ShotSource::Button);
    answer.files = {f.dir.filePath(QStringLiteral("second.avi"))};
    f.dialogs.fileAnswers.push_back(answer);
    f.session->compile();
    // played stays at one even though the second video is written, so the question was not shown.
    EXPECT_EQ(f.played.size(), 1);
    EXPECT_TRUE(QFile::exists(answer.file()));
}

TEST(RecorderSession, AMissingFolderEndsTheRecordingWithItsMessage)
{
    Fixture f;
    ASSERT_TRUE(f.session->start());
    // The folder is changed after start. The next shot ends the session with one message and
    // restores the program and the tray.
    f.settings.folder = f.dir.filePath(QStringLiteral("gone"));
    f.session->shot(ShotSource::Button);
    EXPECT_FALSE(f.session->running());
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.shown, 1);
    EXPECT_TRUE(f.trayEnabled);
}

TEST(RecorderSession, TheEditStepHandsOverToTheAviBarAndBack)
{
    Fixture f;
    // These services have no hooks or registry. Instead they add the callbacks the edit step uses:
    // whether the file explorer is in use, showing the frame folder, the chosen frame, and saving
    // over it.
    RecorderSession::Services s;
    bool explorerOn = false;
    int frameFolderShown = 0;
    QString chosen;
    QStringList savedOver;
    s.controller.grabber = &f.screen;
    s.controller.settings = [&] { return f.settings; };
    s.dialogs = &f.dialogs;
    s.showProgram = [&] { ++f.shown; };
    s.hideProgram = [&] { ++f.hidden; };
    s.fileExplorerInUse = [&] { return explorerOn; };
    s.showFrameFolder = [&] { ++frameFolderShown; };
    s.chosenFrame = [&] { return chosen; };
    // Records the path and returns true, a successful save.
    s.savePictureOver = [&](const QString &path, QString *) { return savedOver << path, true; };
    RecorderSession session(s);
    ASSERT_TRUE(session.start());

    // Without the file explorer: the message, the recorder stays.
    session.form()->AVIEditButton->click();
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_TRUE(session.running());

    explorerOn = true;
    // With the explorer in use, the recorder ends, the frame folder is shown once and the bar
    // appears at (200, 200).
    session.form()->AVIEditButton->click();
    EXPECT_FALSE(session.running()) << "the recorder gives way";
    EXPECT_EQ(frameFolderShown, 1);
    ASSERT_NE(session.bar(), nullptr);
    EXPECT_TRUE(session.bar()->isVisible());
    EXPECT_EQ(session.bar()->pos(), QPoint(200, 200));

    // No frame chosen: the message; a chosen one is written over.
    session.bar()->SAEdtSpeedButton->click();
    EXPECT_EQ(f.dialogs.boxes.size(), 2u);
    chosen = f.settings.folder + QStringLiteral("/00000000.bmp");
    session.bar()->SAEdtSpeedButton->click();
    EXPECT_EQ(savedOver, QStringList{chosen});

    // Back to the recorder: a new one, the bar gone.
    session.bar()->RetRecSpeedButton->click();
    // processEvents lets queued work run before the checks. The bar is then either deleted or
    // hidden.
    QCoreApplication::processEvents();
    EXPECT_TRUE(session.running());
    EXPECT_TRUE(session.bar() == nullptr || !session.bar()->isVisible());
    // Ends the new recording before the fixture goes away.
    session.end();
}
