/*
 * Unit tests drive small application pieces directly in the test process, without the X server
 * session. Most use tables of cases whose inputs and expected results sit side by side. The
 * error-report and About tests need the running application object and post or send real Qt events
 * to it. The error-report test swaps in a fake dialog service so message boxes are recorded
 * instead of shown.
 */
#include "document/ColourIndex.h"
#include "app/OrvistoApplication.h"
#include "app/workspace/ProgramImages.h"
#include "app/SplashForm.h"
#include "app/workspace/WindowPlacement.h"

#include "FakeDialogService.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ov::app;
using ov::document::shapeColour;

TEST(TrayImages, TheListFollowsTimeScanPrintScanAndAutomaticFiles)
{
    struct Case
    {
        bool timeScan, printScan, persSave;
        TrayImageList expected;
    } cases[] = {
        {true, true, false, TrayImageList::TimeAndPrintScan}, {true, true, true, TrayImageList::TimeAndPrintScan},
        {true, false, true, TrayImageList::TimeScan},         {true, false, false, TrayImageList::None},
        {false, true, true, TrayImageList::PrintScan},        {false, false, true, TrayImageList::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApplyTrayImages(c.timeScan, c.printScan, c.persSave), c.expected)
            << c.timeScan << c.printScan << c.persSave;
    // None has a single image; the TimeScan list has several images to cycle.
    EXPECT_EQ(trayImages(TrayImageList::None).size(), 1u) << "image 0, no cycling";
    EXPECT_GT(trayImages(TrayImageList::TimeScan).size(), 1u);
}

TEST(ColourIndex, FollowsTheColourList)
{
    // Colour indices 1, 8 and 11 map to fixed colours. Index 12 and negative indices give an
    // invalid QColor.
    EXPECT_EQ(shapeColour(1), QColor(128, 128, 128));
    EXPECT_EQ(shapeColour(8), QColor(128, 128, 0));
    EXPECT_EQ(shapeColour(11), QColor(128, 0, 0));
    EXPECT_FALSE(shapeColour(12).isValid());
    EXPECT_FALSE(shapeColour(-1).isValid());
}

TEST(WindowPlacement, ElevenIntegersRoundTripAndBadValuesAreRefused)
{
    WindowPlacement p;
    p.showCmd = WindowPlacement::Maximized;
    p.normal = QRect(-30, 40, 630, 470);
    const QByteArray bytes = p.toBytes();
    // Eleven 32-bit integers make 44 bytes, and the first one holds that length: 44 = 0x2c, stored
    // low byte first.
    ASSERT_EQ(bytes.size(), 44);
    EXPECT_EQ(bytes.left(4), QByteArray("\x2c\0\0\0", 4));
    const auto back = WindowPlacement::fromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->normal, p.normal);
    EXPECT_EQ(back->showCmd, WindowPlacement::Maximized);

    // A length field of 40 instead of 44 must be refused.
    QByteArray wrongLength = bytes;
    wrongLength[0] = 40;
    WindowPlacement flipped = p;
    flipped.normal = QRect(-30, 40, -10, 470); // right left of left
    const QByteArray inverted = flipped.toBytes();
    // Refused inputs: empty, one byte short, one byte long, a wrong length field, and a normal
    // rectangle with negative width.
    for (const QByteArray &bad : {QByteArray(), bytes.left(43), bytes + 'x', wrongLength, inverted})
        EXPECT_FALSE(WindowPlacement::fromBytes(bad));
}

TEST(WindowPlacement, ARectangleOffEveryScreenComesBack)
{
    const QRect off(50000, 50000, 630, 470);
    // A rectangle far off every screen is moved back with its 630 x 470 size kept; one already on
    // screen is returned unchanged.
    const QRect back = keepOnScreen(off);
    EXPECT_NE(back, off);
    EXPECT_EQ(back.size(), off.size());
    const QRect on(10, 10, 300, 200);
    EXPECT_EQ(keepOnScreen(on), on);
}

TEST(Splash, VersionAndLayout)
{
    // The four version parts are joined with dots.
    EXPECT_EQ(SplashForm::versionText(5, 0, 0, 1), QStringLiteral("5.0.0.1"));
    SplashForm splash(QStringLiteral("5.0.0.1"));
    // The splash has a fixed 288 x 125 size and stays above other windows.
    EXPECT_EQ(splash.size(), QSize(288, 125));
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
}

namespace {
// A User event throws std::runtime_error, each User + 1 event is counted, and every other event
// goes to QObject.
struct Thrower : QObject
{
    int handled = 0;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Zugriffsverletzung");
        if (e->type() == QEvent::User + 1)
            ++handled;
        return QObject::event(e);
    }
};
} // namespace

TEST(ErrorReport, AnExceptionInAHandlerIsShownAndTheProgramGoesOn)
{
    // Needs the test program's application object to be an OrvistoApplication.
    auto *app = qobject_cast<OrvistoApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ov::test::FakeDialogService dialogs;
    // The fake records message boxes instead of showing them.
    app->setDialogService(&dialogs);
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(QEvent::User + 1)));
    // Both posted events go out in this one call, so the count shows the throw didn't stop the
    // event after it.
    QCoreApplication::processEvents();
    // The stack-local fake is uninstalled before the asserts, so an early return can't leave it in
    // place.
    app->setDialogService(nullptr);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The report names the exception type and its message on two lines.
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Fehlertyp: std::runtime_error \nMeldung: Zugriffsverletzung"));
    EXPECT_EQ(dialogs.boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(thrower.handled, 1) << "the next event is handled as usual";
}

#include "app/CommandLine.h"

TEST(CommandLine, SwitchesAreDecidedAndFileNamesResolvedInTheStartingFolder)
{
    using Kind = ProgramRequest::Kind;
    struct Case
    {
        QStringList args;
        Kind kind;
        QStringList files;
    };
    const Case cases[] = {
        {{}, Kind::Window, {}},
        {{QStringLiteral("shot.png")}, Kind::Window, {QStringLiteral("/home/u/pics/shot.png")}},
        {{QStringLiteral("../a.bmp")}, Kind::Window, {QStringLiteral("/home/u/a.bmp")}},
        {{QStringLiteral("/tmp/b.gif")}, Kind::Window, {QStringLiteral("/tmp/b.gif")}},
        {{QStringLiteral("--"), QStringLiteral("--odd.png")}, Kind::Window, {QStringLiteral("/home/u/pics/--odd.png")}},
        {{QStringLiteral("--help")}, Kind::Help, {}},
        {{QStringLiteral("x.png"), QStringLiteral("-h")}, Kind::Help, {}},
        {{QStringLiteral("--version")}, Kind::Version, {}},
        {{QStringLiteral("--convert"), QStringLiteral("--to"), QStringLiteral("png")}, Kind::Convert, {}},
        {{QStringLiteral("--capture"), QStringLiteral("desktop")}, Kind::Capture, {}},
        {{QStringLiteral("--edit"), QStringLiteral("grey"), QStringLiteral("a.bmp")}, Kind::Edit, {}},
        {{QStringLiteral("a.bmp"), QStringLiteral("--edit")}, Kind::UsageError, {}},
        {{QStringLiteral("--bogus")}, Kind::UsageError, {}},
        {{QStringLiteral("x.png"), QStringLiteral("--capture")}, Kind::UsageError, {}},
        {{QStringLiteral("a.png"), QStringLiteral("b.png")}, Kind::UsageError, {}},
    };
    for (const Case &c : cases) {
        // Relative names resolve against /home/u/pics, so ../a.bmp becomes /home/u/a.bmp, and
        // absolute names stay as they are. After -- even --odd.png is a file name. Help wins
        // wherever it stands. --edit and --capture after a file name, an unknown switch and two
        // file names are usage errors.
        const ProgramRequest r = ParseProgramArguments(c.args, QStringLiteral("/home/u/pics"));
        EXPECT_EQ(r.kind, c.kind) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.files, c.files) << c.args.join(' ').toStdString();
        // Every usage error carries a message.
        if (r.kind == Kind::UsageError)
            EXPECT_FALSE(r.error.isEmpty());
    }
    // --scan and --scan-desktop set only the scan field; the kind stays Window.
    EXPECT_EQ(ParseProgramArguments({QStringLiteral("--scan")}, QStringLiteral("/")).scan, ProgramRequest::Scan::CurrentTool);
    EXPECT_EQ(ParseProgramArguments({QStringLiteral("--scan-desktop")}, QStringLiteral("/")).scan,
              ProgramRequest::Scan::Desktop);
    EXPECT_EQ(ParseProgramArguments({QStringLiteral("--scan")}, QStringLiteral("/")).kind, Kind::Window);
    EXPECT_TRUE(ProgramHelpText().contains(QStringLiteral("--capture")));
    EXPECT_TRUE(ProgramHelpText().contains(QStringLiteral("--convert")));
    EXPECT_TRUE(ProgramHelpText().contains(QStringLiteral("--edit")));
}

#include "app/AboutForm.h"

#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

// About: the link label names the product's page; Ctrl+Alt and a right click released on the
// picture show the credits.
TEST(About, TheLinkAndTheCreditsAreThere)
{
    TAboutDlgBMForm about(QStringLiteral("5.0.0.1"));
    auto *link = about.findChild<QLabel *>(QStringLiteral("WebLinkLabel"));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->text().startsWith(QStringLiteral("https://")));
    QWidget *picture = about.findChild<QWidget *>(QStringLiteral("ProductImage"));
    ASSERT_TRUE(picture);
    bool creditsShown = false;
    // The release opens the modal box and runs its event loop, so this timer fires inside it. It
    // records whether the box is the credits box and accepts it, which lets sendEvent return.
    QTimer::singleShot(100, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            creditsShown = box->objectName() == QLatin1String("CreditsBox");
            box->accept();
        }
    });
    // A right-button release at (5,5) with Ctrl and Alt held. The buttons still down are NoButton,
    // since the right button has just been released.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), picture->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                        Qt::NoButton, Qt::ControlModifier | Qt::AltModifier);
    QCoreApplication::sendEvent(picture, &release);
    EXPECT_TRUE(creditsShown);
}
