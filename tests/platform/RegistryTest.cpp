/*
 * Tests for Registry, which keeps each hive as a .reg file in one folder, and RegKey, a handle on
 * one key in it. Each test gets a fresh temporary folder from the fixture. Many tests open a
 * second Registry on the same folder to see what was actually saved, as another process would. The
 * tests cover case-insensitive names, deletion, one file per hive, batched saves, merging with
 * another writer and retrying a failed save. They also cover keeping damaged or hostile hives
 * aside with one notice, the depth bound, saves cut off by SIGKILL, and removing temporary files
 * left by killed saves.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace ov::platform;

namespace {

const QString kKey = QStringLiteral("Software\\Velantic\\Orvisto\\5.0\\Options");

// An unreadable or missing file gives an empty array.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RegistryTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
};

} // namespace

TEST_F(RegistryTest, KeysAndValuesIgnoreCaseAndKeepTheirSpelling)
{
    Registry reg(dir.path());
    // Opening with create false fails on a missing key; with create true it makes the key.
    EXPECT_FALSE(RegKey::open(reg, Hive::CurrentUser, kKey, false));
    auto key = RegKey::open(reg, Hive::CurrentUser, kKey, true);
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->writeDword(QStringLiteral("ScanPerSec"), 44));
    EXPECT_TRUE(key->writeString(QStringLiteral("OutDir"), QStringLiteral("/home/u/Bilder")));
    EXPECT_TRUE(key->writeBinary(QStringLiteral("ShellExtAr"), QByteArray(9, '\1')));

    RegKey lower(reg, Hive::CurrentUser, kKey.toLower());
    EXPECT_EQ(lower.readDword(QStringLiteral("SCANPERSEC")), 44u);
    EXPECT_EQ(lower.readString(QStringLiteral("outdir")), QStringLiteral("/home/u/Bilder"));
    // A dword read as a string gives no value.
    EXPECT_FALSE(lower.readString(QStringLiteral("ScanPerSec"))); // wrong type is no value
    // Value names keep their spelling and the order they were written.
    EXPECT_EQ(lower.valueNames(), (QStringList{"ScanPerSec", "OutDir", "ShellExtAr"}));
    EXPECT_EQ(reg.subKeyNames(Hive::CurrentUser, QStringLiteral("software\\velantic\\orvisto")),
              QStringList{"5.0"});

    // The saved file is what a user would read and edit.
    const QByteArray text = readAll(dir.filePath(QStringLiteral("HKEY_CURRENT_USER.reg")));
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Velantic\\Orvisto\\5.0\\Options]"));
    EXPECT_TRUE(text.contains("\"ScanPerSec\"=dword:0000002c"));

    // A second store on the same folder (another process) sees the saved state.
    Registry other(dir.path());
    // The second Registry loads only from the file, so this shows the value reached the disk.
    EXPECT_EQ(RegKey(other, Hive::CurrentUser, kKey).readDword(QStringLiteral("ScanPerSec")), 44u);
}

TEST_F(RegistryTest, DeletesValuesAndWholeKeys)
{
    Registry reg(dir.path());
    // createKey also makes the intermediate keys A and A\B.
    ASSERT_TRUE(reg.createKey(Hive::CurrentUser, QStringLiteral("A\\B\\C")));
    ASSERT_TRUE(reg.setValue(Hive::CurrentUser, QStringLiteral("A\\B"), QStringLiteral("v"), RegValue::dword(1)));
    // setValue does not create a missing key.
    EXPECT_FALSE(reg.setValue(Hive::CurrentUser, QStringLiteral("A\\Missing"), QStringLiteral("v"), RegValue::dword(1)));
    EXPECT_TRUE(reg.deleteValue(Hive::CurrentUser, QStringLiteral("a\\b"), QStringLiteral("V")));
    EXPECT_FALSE(reg.deleteValue(Hive::CurrentUser, QStringLiteral("a\\b"), QStringLiteral("V")));
    // Deleting A\B also removes its subkey C, while the parent A stays.
    EXPECT_TRUE(reg.deleteKey(Hive::CurrentUser, QStringLiteral("A\\B")));
    EXPECT_FALSE(reg.keyExists(Hive::CurrentUser, QStringLiteral("A\\B\\C")));
    EXPECT_TRUE(reg.keyExists(Hive::CurrentUser, QStringLiteral("A")));
    Registry other(dir.path());
    EXPECT_FALSE(other.keyExists(Hive::CurrentUser, QStringLiteral("A\\B")));
    EXPECT_TRUE(other.keyExists(Hive::CurrentUser, QStringLiteral("A")));
}

TEST_F(RegistryTest, HivesLiveInTheirOwnFiles)
{
    Registry reg(dir.path());
    // Only hives that were written get a file, so HKEY_CURRENT_USER has none.
    reg.createKey(Hive::ClassesRoot, QStringLiteral(".ovg"));
    reg.createKey(Hive::LocalMachine, QStringLiteral("Software\\X"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("HKEY_CLASSES_ROOT.reg"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("HKEY_CURRENT_USER.reg"))));
}

TEST_F(RegistryTest, ABatchIsOneSave)
{
    Registry reg(dir.path());
    const QString file = dir.filePath(QStringLiteral("HKEY_CURRENT_USER.reg"));
    {
        // Saves wait until the outermost Batch is destroyed; an inner Batch ending does not save.
        Registry::Batch batch(reg);
        auto key = RegKey::open(reg, Hive::CurrentUser, kKey, true);
        for (int i = 0; i < 50; ++i)
            key->writeDword(QStringLiteral("V%1").arg(i), static_cast<quint32>(i));
        EXPECT_FALSE(QFile::exists(file)) << "nothing is written before the batch ends";
        {
            Registry::Batch inner(reg);
            key->writeString(QStringLiteral("Inner"), QStringLiteral("x"));
        }
        EXPECT_FALSE(QFile::exists(file)) << "an inner batch does not save";
    }
    Registry other(dir.path());
    // The 50 dwords plus Inner make 51 values, all written by the single save at the end of the
    // batch.
    EXPECT_EQ(other.valueNames(Hive::CurrentUser, kKey).size(), 51);
}

TEST_F(RegistryTest, SavingKeepsWhatAnotherProcessSavedMeanwhile)
{
    Registry mine(dir.path());
    Registry theirs(dir.path());
    mine.createKey(Hive::CurrentUser, QStringLiteral("Software\\Velantic\\Orvisto\\5.0"));
    {
        Registry::Batch batch(mine);
        mine.setValue(Hive::CurrentUser, QStringLiteral("Software\\Velantic\\Orvisto\\5.0"), QStringLiteral("Mine"),
                      RegValue::dword(1));
        // The launcher writes while our batch is open.
        theirs.setValue(Hive::CurrentUser, QStringLiteral("Software\\Velantic\\Orvisto\\5.0"),
                        QStringLiteral("InstallPath"), RegValue::sz(QStringLiteral("/opt/orvisto32")));
    }
    Registry check(dir.path());
    EXPECT_TRUE(check.value(Hive::CurrentUser, QStringLiteral("Software\\Velantic\\Orvisto\\5.0"), QStringLiteral("Mine")));
    EXPECT_TRUE(check.value(Hive::CurrentUser, QStringLiteral("Software\\Velantic\\Orvisto\\5.0"),
                            QStringLiteral("InstallPath")));
}

TEST_F(RegistryTest, ADamagedHiveIsKeptAsideAndReportedOnce)
{
    const QString file = dir.filePath(QStringLiteral("HKEY_CURRENT_USER.reg"));
    // The non-hex dword digits make this file fail to parse.
    const QByteArray damaged("Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=dword:zz\n");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    Registry reg(dir.path());
    EXPECT_FALSE(reg.keyExists(Hive::CurrentUser, QStringLiteral("X")));
    // takeNotices returns one notice naming the kept file, then clears, so a second call gives
    // none.
    const QStringList notices = reg.takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(file + QStringLiteral(".damaged-")));
    EXPECT_TRUE(reg.takeNotices().isEmpty());

    // The damaged file is renamed with a ".damaged-" suffix, its contents unchanged.
    const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("HKEY_CURRENT_USER.reg.damaged-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readAll(dir.filePath(kept[0])), damaged);

    reg.createKey(Hive::CurrentUser, QStringLiteral("Y"));
    EXPECT_EQ(readAll(dir.filePath(kept[0])), damaged) << "the new save leaves the kept file alone";
    Registry again(dir.path());
    // After a good save, a new start loads without a notice.
    EXPECT_TRUE(again.takeNotices().isEmpty());
    EXPECT_TRUE(again.keyExists(Hive::CurrentUser, QStringLiteral("Y")));
}

TEST_F(RegistryTest, AFailedSaveKeepsTheChangesForTheNextSave)
{
    // The registry folder cannot be made while a plain file stands in its place.
    const QString folder = dir.filePath(QStringLiteral("registry"));
    {
        QFile blocker(folder);
        // A plain file named like the registry folder stops the folder from being made, so every
        // save fails.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    Registry reg(folder);
    reg.createKey(Hive::CurrentUser, QStringLiteral("K"));
    // The save fails, but the value stays in memory, and lastError says why.
    EXPECT_FALSE(reg.setValue(Hive::CurrentUser, QStringLiteral("K"), QStringLiteral("v"), RegValue::dword(7)));
    EXPECT_FALSE(reg.lastError().isEmpty());
    EXPECT_EQ(RegKey(reg, Hive::CurrentUser, QStringLiteral("K")).readDword(QStringLiteral("v")), 7u);

    QFile::remove(folder);
    // With the blocker gone, flush writes the changes that failed before.
    EXPECT_TRUE(reg.flush());
    Registry other(folder);
    EXPECT_EQ(RegKey(other, Hive::CurrentUser, QStringLiteral("K")).readDword(QStringLiteral("v")), 7u);
}

TEST(RegistryFolder, FollowsTheEnvironment)
{
    // The ORVISTO_REGISTRY_DIR variable is used as the folder as it is; without it, the folder is
    // a fixed two-level path under XDG_CONFIG_HOME.
    qputenv("ORVISTO_REGISTRY_DIR", "/x/y");
    EXPECT_EQ(Registry::defaultFolder(), QStringLiteral("/x/y"));
    qunsetenv("ORVISTO_REGISTRY_DIR");
    qputenv("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(Registry::defaultFolder(), QStringLiteral("/cfg/Velantic/registry"));
    qunsetenv("XDG_CONFIG_HOME");
}

#include "platform/RegFileFormat.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

TEST_F(RegistryTest, KillingAWriterNeverLeavesAHalfWrittenHive)
{
    const QString file = dir.filePath(QStringLiteral("HKEY_CURRENT_USER.reg"));
    // Each round forks a writer that saves 200 values of 200 characters in batches without end.
    // The letter changes each loop, so every save differs from the last. The writer is killed
    // after 20 + 7 × round ms. Whatever file is left must parse and hold all 200 values.
    for (int round = 0; round < 12; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Registry reg(dir.path());
            for (quint32 i = 0;; ++i) {
                Registry::Batch batch(reg);
                auto key = RegKey::open(reg, Hive::CurrentUser, kKey, true);
                for (int v = 0; v < 200; ++v)
                    key->writeString(QStringLiteral("Value%1").arg(v), QString(200, QChar('a' + (i % 26))));
            }
        }
        ::usleep(static_cast<useconds_t>(20000 + round * 7000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // A writer killed before its first save finishes leaves no file, so there is nothing to
        // check.
        if (!QFile::exists(file))
            continue;
        RegNode root;
        QString error;
        EXPECT_TRUE(parseRegFile(readAll(file), Hive::CurrentUser, &root, &error)) << error.toStdString();
        RegNode *k = root.find(kKey);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->values().size(), 200u) << "a save is all or nothing";
    }
}

#include <QElapsedTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

// Runs a step in a child process: true when it ended normally with exit code 0 within the
// time. A crash or a hang of the step fails the test instead of ending the test program.
bool finishesInChild(const std::function<bool()> &step, int timeoutMs = 10000)
{
    // The child runs the step and leaves through _exit with its result, without returning into the
    // test program. The parent polls every 10 ms. A child still running at the deadline is killed
    // and reaped. Only a normal exit with code 0 counts as success; death by a signal fails.
    pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
        ::_exit(step() ? 0 : 1);
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (timer.elapsed() > timeoutMs) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        ::usleep(10000);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST_F(RegistryTest, HostileHivesStartOnDefaultsAndAreKeptAside)
{
    const QString file = dir.filePath(QStringLiteral("HKEY_CURRENT_USER.reg"));
    // Each case pairs a description with a maker that puts something hostile at the hive's path
    // and reports whether it could.
    struct Case
    {
        const char *what;
        std::function<bool()> make;
    } cases[] = {
        {"a key nested 50,000 levels deep",
         [&] {
             QByteArray text("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER");
             for (int i = 0; i < 50000; ++i)
                 text += "\\k";
             text += "]\n\"V\"=dword:00000001\n";
             QFile f(file);
             return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
         }},
        {"a link to /dev/zero", [&] { return QFile::link(QStringLiteral("/dev/zero"), file); }},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; }},
        {"a file larger than any hive",
         [&] {
             QFile f(file);
             // 65ll << 20 is 65 MiB, made by resize without writing data.
             return f.open(QIODevice::WriteOnly) && f.resize(65ll << 20);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // QDir::System also lists FIFOs and links, so each case starts from an empty folder.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden))
            QFile::remove(dir.filePath(name));
        ASSERT_TRUE(c.make());
        const bool ok = finishesInChild([&] {
            Registry reg(dir.path());
            const QStringList notices = reg.takeNotices();
            if (notices.size() != 1 || !notices[0].startsWith(file + QStringLiteral(".damaged-")))
                return false;
            if (!reg.createKey(Hive::CurrentUser, QStringLiteral("Y")))
                return false;
            return reg.flush(); // the save at the end of the program
        });
        EXPECT_TRUE(ok) << "the program must start on defaults and save again";
        Registry after(dir.path());
        EXPECT_TRUE(after.keyExists(Hive::CurrentUser, QStringLiteral("Y")));
        EXPECT_TRUE(after.takeNotices().isEmpty());
        // QDir::System is needed for a kept FIFO or link to be counted.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("HKEY_CURRENT_USER.reg.damaged-*")},
                                             QDir::Files | QDir::System)
                      .size(),
                  1)
            << "the damaged file is kept, not deleted";
    }
}

TEST_F(RegistryTest, KeysDeeperThanTheBoundCannotBeMade)
{
    Registry reg(dir.path());
    QString deepest;
    for (int i = 0; i < kMaxKeyDepth; ++i)
        deepest += QStringLiteral("\\k");
    EXPECT_TRUE(reg.createKey(Hive::CurrentUser, deepest));
    // One level past the bound is refused with an error, and nothing damaged is saved: a new start
    // finds the deepest key and no notice.
    EXPECT_FALSE(reg.createKey(Hive::CurrentUser, deepest + QStringLiteral("\\k")));
    EXPECT_FALSE(reg.lastError().isEmpty());
    Registry again(dir.path());
    EXPECT_TRUE(again.keyExists(Hive::CurrentUser, deepest));
    EXPECT_TRUE(again.takeNotices().isEmpty());
}

TEST_F(RegistryTest, TemporaryFilesOfKilledSavesGoAtTheNextStart)
{
    auto touch = [&](const QString &name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    // Stale names are a dot, a hive file name, ".tmp-" and six characters. The others differ in
    // the suffix length, the base name, the leading dot or the kind of file, and must survive.
    const QStringList stale{QStringLiteral(".HKEY_CURRENT_USER.reg.tmp-Ab12Cd"),
                            QStringLiteral(".HKEY_CLASSES_ROOT.reg.tmp-zzzzzz")};
    const QStringList others{QStringLiteral(".HKEY_CURRENT_USER.reg.tmp-Ab12"),  // not a name of ours
                             QStringLiteral(".other.reg.tmp-Ab12Cd"),
                             QStringLiteral("HKEY_CURRENT_USER.reg.tmp-Ab12Cd"),
                             QStringLiteral(".HKEY_CURRENT_USER.reg.damaged-20240101-000000")};
    for (const QString &name : stale + others)
        ASSERT_TRUE(touch(name));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // The same name in a subfolder must stay, so only the folder's top level is cleaned.
    ASSERT_TRUE(touch(QStringLiteral("sub/") + stale[0]));

    {
        // A save in progress holds the folder lock: its temporary file is left alone.
        const int fd = ::open(QFile::encodeName(dir.filePath(QStringLiteral(".lock"))).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        // Holding the folder's .lock with an exclusive flock looks like a save in progress, so a
        // Registry started now must leave the temporary files alone. Closing fd releases the lock.
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        Registry busy(dir.path());
        ::close(fd);
        for (const QString &name : stale)
            EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
    }
    Registry reg(dir.path());
    for (const QString &name : stale)
        EXPECT_FALSE(QFile::exists(dir.filePath(name))) << name.toStdString();
    for (const QString &name : others)
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("sub/") + stale[0])));
}
