/*
 * Tests findByDate. Given TFindOptions with a day, a folder list and eight type flags, it returns
 * the full paths of matching files. Files are created with set modification times. The tests cover
 * calendar-day limits across a daylight-saving change, which extensions match, folder order, and
 * leaving out folders, dangling links and names that are not UTF-8.
 */
#include "explorer/DateSearch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace ov::explorer;

namespace {

void touch(const QString &path, const QDateTime &written)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
}

// Turns on all eight types. CheckDate keeps its default, which the date tests need to filter by
// day.
TFindOptions allTypes(const QDate &day, const QStringList &folders)
{
    TFindOptions o;
    o.Date = day;
    o.Folders = folders;
    o.Bmp = o.Jpg = o.Gif = o.Wmf = o.Emf = o.Ico = o.Ovg = o.Png = true;
    return o;
}

// Strips paths to file names so results compare without the temporary folder.
QStringList names(const QStringList &paths)
{
    QStringList n;
    for (const QString &p : paths)
        n << QFileInfo(p).fileName();
    return n;
}

// Runs the test body in a fixed time zone with a daylight-saving change.
class BerlinTime
{
public:
    // Saves TZ, switches to Berlin time and calls tzset so the C library's local time follows.
    BerlinTime() : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    ~BerlinTime()
    {
        // An empty saved value covers both unset and empty TZ; either way TZ is removed again.
        if (m_old.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        tzset();
    }

private:
    QByteArray m_old;
};

} // namespace

TEST(DateSearch, CalendarDayCountsAroundMidnightAndTheClockChange)
{
    // The test needs the zone data for Berlin's clock change.
    if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
        GTEST_SKIP() << "no time zone data";
    BerlinTime berlin;
    QTemporaryDir dir;
    const QDate change(2026, 3, 29); // 02:00 becomes 03:00
    const auto local = [](QDate d, int h, int m, int s) { return QDateTime(d, QTime(h, m, s)); };
    touch(dir.filePath(QStringLiteral("before.jpg")), local(change.addDays(-1), 23, 59, 59));
    touch(dir.filePath(QStringLiteral("early.jpg")), local(change, 0, 0, 0));
    // On the change day 02:00 jumps to 03:00, so 03:30 is summer time on a 23-hour day.
    touch(dir.filePath(QStringLiteral("summer.jpg")), local(change, 3, 30, 0));
    touch(dir.filePath(QStringLiteral("late.jpg")), local(change, 23, 59, 59));
    touch(dir.filePath(QStringLiteral("after.jpg")), local(change.addDays(1), 0, 0, 0));
    // The day runs from 00:00:00 to 23:59:59 local time, both included. Results come sorted by
    // name.
    EXPECT_EQ(names(findByDate(allTypes(change, {dir.path()}))), (QStringList{"early.jpg", "late.jpg", "summer.jpg"}));
    EXPECT_EQ(names(findByDate(allTypes(change.addDays(1), {dir.path()}))), (QStringList{"after.jpg"}));

    TFindOptions anyDay = allTypes(change, {dir.path()});
    anyDay.CheckDate = false;
    // With CheckDate off, all five files match whatever their day.
    EXPECT_EQ(findByDate(anyDay).size(), 5);
}

TEST(DateSearch, TypesMatchAsWrittenAndFoldersKeepTheirOrder)
{
    QTemporaryDir autosave, storage, semicolon;
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    // Only e.png and OV0001.bmp match. b.JPG and g.Png are not small-letter extensions, c.jpeg and
    // d.tif are not searched types, and f.txt is not a picture.
    for (const char *n : {"OV0001.bmp", "b.JPG", "c.jpeg", "d.tif", "e.png", "f.txt", "g.Png"})
        touch(autosave.filePath(QLatin1String(n)), now);
    touch(storage.filePath(QStringLiteral("Shot1.jpg")), now);
    touch(storage.filePath(QStringLiteral("old.jpg")), now.addDays(-3));
    // A folder named like a picture is not listed.
    QDir(storage.path()).mkdir(QStringLiteral("folder.jpg"));
    const QString odd = semicolon.filePath(QStringLiteral("a;b"));
    QDir().mkpath(odd);
    touch(odd + QStringLiteral("/x.gif"), now);

    const QStringList found = findByDate(allTypes(today, {autosave.path(), storage.path()}));
    // Folders keep the given order. Inside a folder the names sort without case, so e.png comes
    // before OV0001.bmp even though 'O' has the lower code.
    EXPECT_EQ(found, (QStringList{autosave.filePath("e.png"), autosave.filePath("OV0001.bmp"), storage.filePath("Shot1.jpg")}));

    TFindOptions onlyJpg = allTypes(today, {autosave.path(), storage.path()});
    onlyJpg.Bmp = onlyJpg.Gif = onlyJpg.Wmf = onlyJpg.Emf = onlyJpg.Ico = onlyJpg.Ovg = onlyJpg.Png = false;
    EXPECT_EQ(names(findByDate(onlyJpg)), (QStringList{"Shot1.jpg"}));

    TFindOptions none = allTypes(today, {autosave.path()});
    none.Bmp = none.Jpg = none.Gif = none.Wmf = none.Emf = none.Ico = none.Ovg = none.Png = false;
    EXPECT_TRUE(findByDate(none).isEmpty());

    // A folder path with ';' is searched as one folder.
    EXPECT_EQ(names(findByDate(allTypes(today, {odd}))), (QStringList{"x.gif"}));
    // A missing folder gives no matches rather than an error.
    EXPECT_TRUE(findByDate(allTypes(today, {QStringLiteral("/no/such/folder")})).isEmpty());
}

TEST(DateSearch, OnlyRegularFilesWithReadableNamesAreListed)
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    touch(dir.filePath(QStringLiteral("real.png")), now);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("folder.png"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real.png")), dir.filePath(QStringLiteral("link.png"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone.png")), dir.filePath(QStringLiteral("dangling.png"))));
    // A name that is not UTF-8 could not be opened again by the name shown.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xe9.png";
    QFile raw;
    // fopen takes the raw byte name that QFile would re-encode. AutoCloseHandle makes close()
    // close the stream.
    ASSERT_TRUE(raw.open(std::fopen(latin1.constData(), "w"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    raw.close();

    const QStringList found = findByDate(allTypes(QDate::currentDate(), {dir.path()}));
    // The link to real.png counts as a regular file. The dangling link, the folder and the
    // non-UTF-8 name are left out.
    EXPECT_EQ(names(found), QStringList({QStringLiteral("link.png"), QStringLiteral("real.png")}));
}
