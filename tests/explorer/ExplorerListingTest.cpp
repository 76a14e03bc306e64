/*
 * Checks the explorer's listing and navigation helpers without any window. FolderListing turns
 * folders, a filter and a day choice into ListingResult rows. InternNodes maps the fixed and
 * user-added tree nodes to InternRequest actions. The ExternPaths functions build node paths, pick
 * a root for a path and walk folder trees. Each test builds real files under a QTemporaryDir, and
 * FolderListing takes its day from an injected clock function, so the day filters do not depend on
 * when the test runs. The mount-table test parses a fixture file found through the
 * ORVISTO_TEST_DATA environment variable.
 */
#include "explorer/ExternPaths.h"
#include "explorer/FolderListing.h"
#include "explorer/InternNodes.h"

#include "platform/MountTable.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace ov::explorer;
using ov::platform::DriveKind;

namespace {

// A file with a last-write time.
void touch(const QString &path, const QDateTime &modified = QDateTime::currentDateTime())
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
    f.close();
    // utime sets the access and modification times to the same whole second, so a day filter sees
    // exactly the given clock time. A failing ASSERT only returns from this helper, which is why
    // callers make their own checks afterwards.
    utimbuf times{};
    times.actime = times.modtime = modified.toSecsSinceEpoch();
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

// Collects the shown texts in listing order, which is what most expectations compare against; real
// paths are checked separately through ListedFile::path.
QStringList texts(const ListingResult &r)
{
    QStringList out;
    for (const ListedFile &f : r.files)
        out << f.text;
    return out;
}

// Reads a fixture below ORVISTO_TEST_DATA/explorer. If the variable is unset or the file is
// missing, the EXPECT fails and readAll returns an empty array, so the parse that follows sees no
// lines.
QByteArray fixture(const char *name)
{
    QFile f(QString::fromLocal8Bit(qgetenv("ORVISTO_TEST_DATA")) + "/explorer/" + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

TEST(FolderListing, FiltersAndOrdersNamesWithoutCaseAndKeepsRealPaths)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("Autosave"), b = dir.filePath("Ablage");
    QDir().mkpath(a);
    QDir().mkpath(b);
    for (const char *n : {"OV_Scan_2.bmp", "ov_scan_1.BMP", "Other.bmp", "OV_Scan_3.png", "notes.txt"})
        touch(a + "/" + n);
    for (const char *n : {"Zebra.JPG", "apfel.png", "Bild.Tiff", "readme.txt", "OV_Scan_2.bmp"})
        touch(b + "/" + n);
    // A directory with a picture extension; it appears in no listing below, so only regular files
    // pass a filter.
    QDir(b).mkdir("folder.bmp");
    // The clock function fixes the day that the Today and Yesterday filters compare against.
    const FolderListing listing([] { return QDate(2026, 3, 10); });

    // AutosaveScans keeps only bitmaps that carry the scan prefix in any case. Of the five
    // Autosave files, Other.bmp, the png and the txt are dropped, and the two scans are sorted by
    // their lowercase text.
    const ListingResult scans = listing.list({a}, ListingFilter::AutosaveScans);
    EXPECT_EQ(texts(scans), (QStringList{"ov_scan_1.bmp", "ov_scan_2.bmp"}));
    // currentFolder ends in a slash, the same form nodePath produces.
    EXPECT_EQ(scans.currentFolder, a + "/");

    // Both folders: each in its own order, the first one's files first; shown texts are lower
    // case, paths are the real names.
    const ListingResult both = listing.list({a, b}, ListingFilter::Graphics);
    EXPECT_EQ(texts(both), (QStringList{"other.bmp", "ov_scan_1.bmp", "ov_scan_2.bmp", "ov_scan_3.png", "apfel.png",
                                        "bild.tiff", "ov_scan_2.bmp", "zebra.jpg"}));
    // Index 2 is the Autosave scan: its shown text is lowercase, but its path keeps the name's own
    // case.
    EXPECT_EQ(both.files[2].path, a + "/OV_Scan_2.bmp");
    EXPECT_EQ(both.files[6].path, b + "/OV_Scan_2.bmp"); // same text, its own file
    EXPECT_EQ(both.files[7].path, b + "/Zebra.JPG");
    EXPECT_EQ(both.files[7].typeImage, 1);
    EXPECT_EQ(both.files[5].typeImage, -1); // ".tiff" has no type picture

    // The fourth argument false keeps the real names as texts. The order is still
    // case-insensitive, so apfel.png precedes Bild.Tiff and readme.txt precedes Zebra.JPG.
    // AllFiles lets readme.txt through but still leaves out the folder.bmp directory.
    const ListingResult all = listing.list({b}, ListingFilter::AllFiles, ListingDay::Any, false);
    EXPECT_EQ(texts(all), (QStringList{"apfel.png", "Bild.Tiff", "OV_Scan_2.bmp", "readme.txt", "Zebra.JPG"}));
}

TEST(FolderListing, TodayAndYesterdayAreCalendarDaysOfTheClock)
{
    QTemporaryDir dir;
    const QDate today(2026, 3, 30); // the day after the clocks went forward in Europe
    auto at = [](QDate d, int h, int m) { return QDateTime(d, QTime(h, m)); };
    // Files sit at the edges of the days: just after midnight today, just before midnight
    // yesterday, just after midnight yesterday and one minute before midnight the day before.
    // Today takes only the first and Yesterday the middle two, so membership follows the calendar
    // date of the modification time, not a window of 24 hours back from now.
    touch(dir.filePath("today-early.bmp"), at(today, 0, 5));
    touch(dir.filePath("yesterday-late.bmp"), at(today.addDays(-1), 23, 55));
    touch(dir.filePath("yesterday-early.bmp"), at(today.addDays(-1), 0, 10)); // more than 24 h ago
    touch(dir.filePath("older.bmp"), at(today.addDays(-2), 23, 59));
    // The lambda captures the fixed day, so "today" never follows the real date.
    const FolderListing listing([today] { return today; });
    EXPECT_EQ(texts(listing.list({dir.path()}, ListingFilter::Graphics, ListingDay::Today)), QStringList{"today-early.bmp"});
    EXPECT_EQ(texts(listing.list({dir.path()}, ListingFilter::Graphics, ListingDay::Yesterday)),
              (QStringList{"yesterday-early.bmp", "yesterday-late.bmp"}));
}

TEST(FolderListing, BadPlacesAreReportedAndNothingIsListedForNoFolder)
{
    QTemporaryDir dir;
    const FolderListing listing([] { return QDate::currentDate(); });
    EXPECT_TRUE(listing.list({QString()}, ListingFilter::AllFiles).files.isEmpty()); // never the root
    // A missing folder is not an error return: the result comes back without files and with the
    // folder counted in unreadableFolders.
    const ListingResult missing = listing.list({dir.filePath("gone")}, ListingFilter::Graphics);
    EXPECT_EQ(missing.unreadableFolders.size(), 1);
    touch(dir.filePath("fine.bmp"));
    // The name is built as raw bytes and created with POSIX open because QFile needs a QString.
    // The name cannot be decoded into text, so the listing skips that file and counts it in
    // undecodableNames, while fine.bmp stays listed.
    const QByteArray bad = QFile::encodeName(dir.path()) + "/bad\xff.bmp";
    const int fd = ::open(bad.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const ListingResult r = listing.list({dir.path()}, ListingFilter::Graphics);
    EXPECT_EQ(texts(r), QStringList{"fine.bmp"});
    EXPECT_EQ(r.undecodableNames, 1);
}

TEST(InternNodes, FixedNodesKeepTheirPlacesAndEntriesFollow)
{
    InternNodes nodes;
    // A fresh InternNodes holds only its fixed nodes, indices 0 to 13.
    EXPECT_EQ(nodes.count(), 14);
    EXPECT_EQ(nodes.text(10), "Datum...");
    EXPECT_EQ(nodes.kind(12), InternKind::Choice);
    // User entries are appended after the fixed nodes, so the first one gets index 14 and hangs
    // under node 11.
    EXPECT_EQ(nodes.appendEntry("Urlaub"), 14);
    EXPECT_EQ(nodes.parent(14), 11);
    // Taken without regard to case, as the file's keys are.
    EXPECT_EQ(nodes.appendEntry("urlaub"), -1);
    // Refused because a fixed node already shows this name in another case.
    EXPECT_EQ(nodes.appendEntry("ablage"), -1);
    // Refused because a name containing "=" cannot serve as a key.
    EXPECT_EQ(nodes.appendEntry("a=b"), -1);
    EXPECT_EQ(nodes.count(), 15);
    // removeEntry matches in any case and returns the index the entry had; the count falls back to
    // 14.
    EXPECT_EQ(nodes.removeEntry("URLAUB"), 14);
    EXPECT_EQ(nodes.count(), 14);
    EXPECT_EQ(nodes.removeEntry("Ablage"), -1); // fixed nodes stay
}

TEST(InternNodes, RequestsForEachNode)
{
    InternNodes nodes;
    nodes.appendEntry("Urlaub");
    // The InternFolders fields are, in order, the folders for node 1, node 2, node 5 and node 6,
    // as the expected folder lists below show.
    const InternFolders f{"/out", "/prog/Autosave", "/tmp/avi", "/avi/copy"};
    using A = InternRequest::Action;
    struct Case
    {
        int node;
        A action;
        QStringList folders;
        ListingFilter filter;
        ListingDay day;
        std::optional<QString> entry;
    } cases[] = {
        {0, A::Nothing, {}, ListingFilter::Graphics, ListingDay::Any, {}},
        {1, A::List, {"/out"}, ListingFilter::Graphics, ListingDay::Any, {}},
        {2, A::List, {"/prog/Autosave"}, ListingFilter::AutosaveScans, ListingDay::Any, {}},
        {3, A::List, {"/prog/Autosave", "/out"}, ListingFilter::Graphics, ListingDay::Any, {}},
        {5, A::List, {"/tmp/avi"}, ListingFilter::Bitmaps, ListingDay::Any, {}},
        {6, A::List, {"/avi/copy"}, ListingFilter::Bitmaps, ListingDay::Any, {}},
        {8, A::List, {"/prog/Autosave", "/out"}, ListingFilter::Graphics, ListingDay::Today, {}},
        {9, A::List, {"/prog/Autosave", "/out"}, ListingFilter::Graphics, ListingDay::Yesterday, {}},
        {10, A::DateSearch, {}, ListingFilter::Graphics, ListingDay::Any, {}},
        {12, A::AskFolder, {}, ListingFilter::Graphics, ListingDay::Any, {}},
        {13, A::NewEntry, {}, ListingFilter::Graphics, ListingDay::Any, {}},
        {14, A::List, {"/srv/urlaub"}, ListingFilter::Graphics, ListingDay::Any, QString("/srv/urlaub")},
        {14, A::EntryMissing, {}, ListingFilter::Graphics, ListingDay::Any, std::nullopt},
        {14, A::EntryEmpty, {}, ListingFilter::Graphics, ListingDay::Any, QString("")},
    };
    // Nodes 3, 8 and 9 list the Autosave folder before the storage folder, and nodes 5 and 6 use
    // the Bitmaps filter. For entry node 14 the third argument is the entry's stored folder: a
    // value is listed, nullopt gives EntryMissing and an empty string gives EntryEmpty.
    for (const Case &c : cases) {
        const InternRequest r = nodes.requestFor(c.node, f, c.entry);
        EXPECT_EQ(r.action, c.action) << c.node;
        EXPECT_EQ(r.folders, c.folders) << c.node;
        // Only List requests describe a listing, so filter and day are compared just for them.
        if (r.action == A::List) {
            EXPECT_EQ(r.filter, c.filter) << c.node;
            EXPECT_EQ(r.day, c.day) << c.node;
        }
    }
    // With no folders given, the storage node reports NoStorageFolder instead of listing an empty
    // path.
    EXPECT_EQ(nodes.requestFor(1, InternFolders{}).action, A::NoStorageFolder);
}

TEST(ExternPaths, NodePathsAndNavigation)
{
    // nodePath joins a root and its components with single slashes and adds a trailing slash; the
    // root "/" is not doubled, and an empty list gives an empty string.
    EXPECT_EQ(nodePath({"/"}), "/");
    EXPECT_EQ(nodePath({"/", "etc"}), "/etc/");
    EXPECT_EQ(nodePath({"/home/anna", "Bilder", "2026"}), "/home/anna/Bilder/2026/");
    EXPECT_EQ(nodePath({}), "");

    // Exact name first, then without case.
    EXPECT_EQ(findChildByName({"bilder", "Bilder"}, "Bilder"), 1);
    EXPECT_EQ(findChildByName({"bilder", "Bilder"}, "bilder"), 0);
    // When no name matches exactly, the first name that is equal in any case wins; no match at all
    // returns -1.
    EXPECT_EQ(findChildByName({"Musik", "BILDER"}, "Bilder"), 1);
    EXPECT_EQ(findChildByName({"Musik"}, "Bilder"), -1);

    const QStringList roots{"/home/anna", "/", "/media/anna/USB STICK"};
    // planNavigation picks the longest root that matches whole path components, here the first
    // root, and leaves the two components below it.
    NavigationPlan p = planNavigation(roots, "/home/anna/Bilder/2026/");
    EXPECT_EQ(p.root, 0);
    EXPECT_EQ(p.components, (QStringList{"Bilder", "2026"}));
    p = planNavigation(roots, "/media/anna/USB STICK/DCIM");
    EXPECT_EQ(p.root, 2);
    EXPECT_EQ(p.components, QStringList{"DCIM"});
    // This path begins with the same characters as the first root but diverges inside a component,
    // so only "/" matches and all three parts remain to walk.
    p = planNavigation(roots, "/home/annabel/x");
    EXPECT_EQ(p.root, 1);
    EXPECT_EQ(p.components, (QStringList{"home", "annabel", "x"}));
}

TEST(ExternPaths, SubfoldersSkipHiddenOnesAndTheWalkEndsInLoops)
{
    QTemporaryDir dir;
    QDir d(dir.path());
    for (const char *n : {"b", "A", ".hidden", "c/deep", "c/deeper/deepest"})
        d.mkpath(n);
    touch(dir.filePath("file"));
    // Hidden folders and plain files are left out, and names are sorted without case, so A comes
    // before b.
    EXPECT_EQ(subfolderNames(dir.path()), (QStringList{"A", "b", "c"}));
    // A loop back to the top and a link into the made-up file system of the kernel.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("c/loop")));
    ASSERT_TRUE(QFile::link("/proc/self/root", dir.filePath("c/root")));
    ASSERT_TRUE(QFile::link("/proc", dir.filePath("proc")));
    // walkFolderTree fills the tree and calls the callback once for each entered folder with a
    // running count; returning false stops the walk and makes the walk itself return false.
    FolderTreeNode tree;
    int calls = 0;
    EXPECT_TRUE(walkFolderTree(dir.path(), &tree, [&](int) { return ++calls < 1000; }));
    EXPECT_EQ(calls, 7); // the top, A, b, c, deep, deeper, deepest: no link is entered
    ASSERT_EQ(tree.children.size(), 4u); // A, b, c, and the link "proc" shown but not entered
    // Cancelled at the third folder.
    calls = 0;
    // The callback returns false on its third call, so the walk stops there.
    EXPECT_FALSE(walkFolderTree(dir.path(), &tree, [&](int n) { ++calls; return n < 3; }));
    EXPECT_EQ(calls, 3);
}

TEST(MountTable, RootsComeFromTheBlockDevicesAndNetworkMounts)
{
    // The predicate decides which block devices count as removable; here only sdc1 does.
    const auto mounts = ov::platform::parseMountInfo(fixture("mountinfo"), [](const QString &dev) { return dev == "sdc1"; });
    // treeRoots puts the home folder first and "/" second, followed by the fixture's mounts, each
    // with its DriveKind.
    const auto roots = ov::platform::treeRoots("/home/anna", mounts);
    std::vector<std::pair<QString, DriveKind>> got;
    for (const auto &r : roots)
        got.emplace_back(r.path, r.kind);
    const std::vector<std::pair<QString, DriveKind>> expected = {
        {"/home/anna", DriveKind::Fixed},
        {"/", DriveKind::Fixed},
        {"/home", DriveKind::Fixed},
        {"/media/anna/USB STICK", DriveKind::Removable},
        {"/mnt/backup", DriveKind::Removable},
        {"/media/anna/FOTO_CD", DriveKind::Optical},
        {"/mnt/nas", DriveKind::Remote},
        {"/home/anna/remote", DriveKind::Remote},
        {"/mnt/share", DriveKind::Remote},
        {"/media/ramdisk", DriveKind::RamDisk},
    };
    EXPECT_EQ(got, expected);
    // Garbage lines are skipped, not misread.
    EXPECT_TRUE(ov::platform::parseMountInfo("x\n1 2 3\n- - -\n\\\\\\\n", {}).empty());
}
