/*
 * Tests the file operations behind the explorer lists and the helpers they use. FileActions
 * deletes to the trash, asks first for a write-protected file, and prints through an lp program
 * searched only in the test's own bin folder. The file-manager bus asks a file manager for
 * properties over D-Bus, and ThumbnailLoader makes fixed-size cells and delivers them in batches.
 * ActionsTest points XDG_DATA_HOME at the temporary folder in SetUp so trashed files land there,
 * and restores the saved value in TearDown. waitFor pumps the event loop so queued signals, D-Bus
 * calls and detached processes can finish before a check.
 */
#include "FakeDialogService.h"
#include "explorer/FileActions.h"
#include "explorer/ThumbnailLoader.h"
#include "platform/FileManagerBus.h"
#include "platform/Trash.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ov::explorer;
using ov::app::MsgResult;

namespace {

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each round processes events for up to 20 ms and sleeps 5 ms, until done holds or ms have passed;
// the final call gives the result, so a late success still counts.
bool waitFor(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

class ActionsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ov::test::FakeDialogService dialogs;
    QStringList trashed;
    FileActions::Services services()
    {
        FileActions::Services s;
        s.dialogs = &dialogs;
        // Programs are searched only in dir/bin, so the test decides whether lp exists.
        s.findProgram = [this](const QString &p) { return QStandardPaths::findExecutable(p, {dir.filePath("bin")}); };
        s.startProgram = [](const QString &p, const QStringList &a) { return QProcess::startDetached(p, a); };
        // Every trash attempt is recorded before the real move, including the ones that fail.
        s.moveToTrash = [this](const QString &path, QString *error) {
            trashed << path;
            return ov::platform::moveToTrash(path, error);
        };
        s.openWithDesktop = [](const QString &, QString *) { return true; };
        return s;
    }
    QString file(const QString &name)
    {
        writeAll(dir.filePath(name), "x");
        return dir.filePath(name);
    }
    // Captured at construction, before SetUp overwrites the variable. A null value means the
    // variable was unset, and TearDown then unsets it again.
    QByteArray savedData = qgetenv("XDG_DATA_HOME");
    void SetUp() override { qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data"))); }
    void TearDown() override
    {
        if (savedData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedData);
    }
};

} // namespace

TEST_F(ActionsTest, DeletingMovesToTheTrashAndAsksFirstForAProtectedFile)
{
    FileActions actions(services());
    const QString plain = file("plain.bmp"), guarded = file("guarded.bmp");
    // "No" keeps the file.
    EXPECT_FALSE(actions.Delete(plain));
    EXPECT_TRUE(QFile::exists(plain));
    dialogs.boxAnswers = {MsgResult::Yes};
    EXPECT_TRUE(actions.Delete(plain));
    EXPECT_FALSE(QFile::exists(plain));
    // The file now lies in the trash below the redirected data folder.
    EXPECT_TRUE(QFile::exists(dir.filePath("data/Trash/files/plain.bmp")));

    actions.WriteProtect(guarded);
    EXPECT_TRUE(isWriteProtected(guarded));
    dialogs.boxes.clear();
    // A protected file brings two questions, so two answers are queued.
    dialogs.boxAnswers = {MsgResult::Yes, MsgResult::No};
    EXPECT_FALSE(actions.Delete(guarded));
    EXPECT_TRUE(QFile::exists(guarded)) << "the protection question declined";
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    dialogs.boxAnswers = {MsgResult::Yes, MsgResult::Yes};
    EXPECT_TRUE(actions.Delete(guarded));
    EXPECT_FALSE(QFile::exists(guarded));
}

TEST_F(ActionsTest, DeleteAllAsksOnceAndNamesWhatStays)
{
    FileActions actions(services());
    const QStringList files{file("a.bmp"), file("b.bmp"), dir.filePath("gone.bmp")};
    dialogs.boxAnswers = {MsgResult::Yes};
    // gone.bmp does not exist, so its move fails and two of the three files count as deleted.
    EXPECT_EQ(actions.DeleteAll(files), 2);
    ASSERT_EQ(dialogs.boxes.size(), 2u); // the question and one message for the file that stays
    EXPECT_TRUE(dialogs.boxes[1].text.contains("gone.bmp"));
    // All three paths were handed to the trash, the missing one included.
    EXPECT_EQ(trashed.size(), 3);
}

TEST_F(ActionsTest, PrintRunsLpWithAnArgumentListAndIsOffWithoutIt)
{
    FileActions actions(services());
    // There is no lp in dir/bin yet, so printing is off.
    EXPECT_FALSE(actions.canPrint());
    QDir().mkpath(dir.filePath("bin"));
    const QString log = dir.filePath("lp.log");
    // The fake lp writes each argument on its own line to a .part file and renames it when done,
    // so waitFor never sees a half-written log.
    writeAll(dir.filePath("bin/lp"), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log.toUtf8() + ".part'\nmv '"
                                         + log.toUtf8() + ".part' '" + log.toUtf8() + "'\n");
    ::chmod(QFile::encodeName(dir.filePath("bin/lp")).constData(), 0755);
    EXPECT_TRUE(actions.canPrint());
    // A name with a leading dash and a semicolon. Passed as one argument after "--", it is neither
    // read as an option nor run by a shell.
    const QString odd = file("-d x; rm y.bmp");
    actions.Print(odd);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(log); }));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "--\n" + odd + "\n");
}

namespace {

// The file manager's side of the call, registered by the test on its own bus.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList asked;
public slots:
    // Records the URIs it is asked about; the second argument is ignored.
    void ShowItemProperties(const QStringList &uris, const QString &) { asked += uris; }
};

} // namespace

TEST(FileManagerBus, PropertiesAreAskedOverTheSessionBusAndOffWithoutAFileManager)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed (Debian package dbus-daemon)";
    // A private bus: nothing of the desktop's session is touched.
    QProcess daemon;
    // With --print-address the daemon writes its bus address as the first output line.
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QByteArray address = daemon.readLine().trimmed();
    // The session bus address now names the private daemon, so the file manager created next
    // connects there.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    {
        auto manager = ov::platform::createFileManager();
        // Nothing owns the FileManager1 name yet, so the file manager reports itself unavailable.
        EXPECT_FALSE(manager->available());
        QDBusConnection peer = QDBusConnection::connectToBus(QString::fromLatin1(address), "fake-file-manager");
        ASSERT_TRUE(peer.isConnected());
        FakeFileManager fake;
        ASSERT_TRUE(peer.registerObject("/org/freedesktop/FileManager1", &fake, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(peer.registerService("org.freedesktop.FileManager1"));
        EXPECT_TRUE(manager->available());
        QString error;
        ASSERT_TRUE(manager->showProperties("/tmp/a b/ä.bmp", &error)) << error.toStdString();
        ASSERT_TRUE(waitFor([&] { return !fake.asked.isEmpty(); }));
        // The path arrives as a file URI, with the space and the non-ASCII letter percent-encoded
        // in UTF-8.
        EXPECT_EQ(fake.asked, QStringList{"file:///tmp/a%20b/%C3%A4.bmp"});
        QDBusConnection::disconnectFromBus("fake-file-manager");
    }
    daemon.kill();
    daemon.waitForFinished();
}

TEST(ThumbnailLoader, CellsFitTheBoxAndHugeOrBrokenFilesGetNone)
{
    QTemporaryDir dir;
    QImage wide(300, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(dir.filePath("wide.bmp"), "BMP"));
    // A 300 x 100 picture scaled into the 140 box keeps its ratio: 140 x 46.7, rounded to 47 rows
    // and centred from row (140 - 47) / 2 = 46 to row 92, with white around it.
    const QImage cell = ThumbnailLoader::makeCell(dir.filePath("wide.bmp"));
    ASSERT_EQ(cell.size(), QSize(140, 140));
    EXPECT_EQ(cell.pixel(70, 45), qRgb(255, 255, 255)); // above the picture
    EXPECT_EQ(cell.pixel(70, 46), qRgb(255, 0, 0));     // drawn 140 x 47 at row 46
    EXPECT_EQ(cell.pixel(70, 92), qRgb(255, 0, 0));
    EXPECT_EQ(cell.pixel(70, 93), qRgb(255, 255, 255));
    // A header claiming 60000 x 60000 pixels: never decoded.
    QByteArray huge("BM", 2);
    huge.append(QByteArray(12, '\0'));
    const quint32 fields[] = {40, 60000, 60000};
    for (quint32 v : fields)
        huge.append(reinterpret_cast<const char *>(&v), 4);
    huge.append(QByteArray(64, '\0'));
    writeAll(dir.filePath("huge.bmp"), huge);
    // makeCell rejects the size claimed in the header without decoding the picture and returns a
    // null image.
    EXPECT_TRUE(ThumbnailLoader::makeCell(dir.filePath("huge.bmp")).isNull());
    writeAll(dir.filePath("text.bmp"), "not a bitmap");
    // Contents that do not decode also give a null image.
    EXPECT_TRUE(ThumbnailLoader::makeCell(dir.filePath("text.bmp")).isNull());
}

TEST(ThumbnailLoader, VisibleRowsFirstAndANewBatchDropsTheOldOne)
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 20; ++i) {
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(QColor(i * 10, 0, 0));
        paths << dir.filePath(QString("f%1.bmp").arg(i));
        ASSERT_TRUE(img.save(paths.back(), "BMP"));
    }
    ThumbnailLoader loader(1);
    // Recorded on this thread, in the order the cells were sent.
    QObject receiver;
    std::vector<std::pair<quint64, int>> ready;
    QObject::connect(&loader, &ThumbnailLoader::thumbnailReady, &receiver,
                     [&](quint64 batch, int row, const QImage &) { ready.emplace_back(batch, row); });
    // The second argument lists the rows to make first; starting a new batch drops the one still
    // running.
    const quint64 first = loader.start(paths, {15, 16});
    const quint64 second = loader.start(paths, {7});
    EXPECT_NE(first, second);
    // Counts the deliveries that belong to the second batch.
    auto delivered = [&] {
        return int(std::count_if(ready.begin(), ready.end(), [&](const auto &r) { return r.first == second; }));
    };
    ASSERT_TRUE(waitFor([&] { return delivered() == 20; }));
    const auto firstOfSecond = std::find_if(ready.begin(), ready.end(), [&](const auto &r) { return r.first == second; });
    // The second batch starts with its visible row 7 and then makes the rest.
    EXPECT_EQ(firstOfSecond->second, 7);
    // Of the first batch at most the cell being made when the second started was sent.
    EXPECT_LE(ready.size(), 21u);
}

#include "FileActionsTest.moc"
