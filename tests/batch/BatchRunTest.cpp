/*
 * Drives BatchRun end to end on real files in a temporary folder. Each case writes sources with
 * the support helpers and builds jobs with folderJobs, thumbnailJobs or galleryJobs. It then runs
 * them and checks the outcome of each entry, the files left in the output folder and an unchanged
 * digest of the source folder. Outcomes are read by list index, so every check relies on outcomes
 * keeping the order of the jobs given. Settings such as setExistingTargets and setCancelFlag are
 * applied before run, and existingTargets is read before run as well.
 */
#include "BatchTestSupport.h"

#include "batch/BatchRun.h"
#include "batch/PageRuns.h"
#include "formats/BmpCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::batch;
using namespace ov::batch::test;

namespace {

// Each case gets its own temporary folder with src and out subfolders; in and at build paths
// inside them, so nothing outside the temporary folder is touched.
class BatchRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(src());
        QDir().mkpath(out());
    }
    QString src() const { return m_dir.filePath("src"); }
    QString out() const { return m_dir.filePath("out"); }
    QString in(const QString &name) const { return QDir(src()).filePath(name); }
    QString at(const QString &name) const { return QDir(out()).filePath(name); }
    // Removed with its contents when the fixture is destroyed, so files written by one case never
    // show up in another case's folder counts.
    QTemporaryDir m_dir;
};

} // namespace

// "*.BMP" matches without case and numbers in case-blind name order.
TEST_F(BatchRunTest, FolderMatchesIgnoreCaseAndSortByName)
{
    // Only the three names whose last suffix is bmp, in any case, should match: d.png has another
    // type, bmp has no suffix at all and e.bmp.txt ends in txt.
    for (const char *name : {"b.bmp", "A.BMP", "c.Bmp", "d.png", "bmp", "e.bmp.txt"})
        ASSERT_TRUE(writeBmp(in(name), 4, 3));
    // A folder named like a match must be left out too, since only files are expected in the
    // result.
    QDir().mkpath(in("dir.bmp"));
    EXPECT_EQ(folderMatches(src(), "BMP"), QStringList({"A.BMP", "b.bmp", "c.Bmp"}));
}

TEST_F(BatchRunTest, ConvertsAFolderAndKeepsListOrderInTheOutcomes)
{
    // Twelve bitmaps f00 to f11 of growing width (40, 53, ... up to 183 pixels), zero-padded so
    // that name order equals index order.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(writeBmp(in(QString("f%1.bmp").arg(i, 2, 10, QChar('0'))), 40 + i * 13, 30));
    // f05 is overwritten with text, so exactly one job fails, at index 5.
    ASSERT_TRUE(writeBytes(in("f05.bmp"), "not a bitmap"));
    const QByteArray before = folderDigest(src());
    const QStringList found = folderMatches(src(), "BMP");
    BatchRun run(folderJobs(src(), found, out(), "BMP", "PNG"));
    std::vector<int> order;
    // The callback is expected once per job whatever its outcome, so twelve calls are counted even
    // with one failure.
    run.run([&](int i) { order.push_back(i); });
    ASSERT_EQ(order.size(), 12u);
    ASSERT_EQ(run.outcomes().size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(run.outcomes()[i].ok(), i != 5) << i;
    EXPECT_EQ(run.failures(), 1);
    EXPECT_TRUE(QFileInfo::exists(at("f00.png")));
    EXPECT_FALSE(QFileInfo::exists(at("f05.png")));
    // The run only reads its sources: the digest of src is the same before and after.
    EXPECT_EQ(folderDigest(src()), before);
    // No temporary file stays behind.
    EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden).size(), 11);
}

// Existing targets are counted before the run; skipped ones fail, replaced ones are new.
TEST_F(BatchRunTest, ExistingTargetsAreSkippedUnlessReplaced)
{
    ASSERT_TRUE(writeBmp(in("a.bmp"), 20, 10));
    ASSERT_TRUE(writeBmp(in("b.bmp"), 20, 10));
    // a.jpg already exists in the output folder with text that the run must not overwrite in Skip
    // mode.
    ASSERT_TRUE(writeBytes(at("a.jpg"), "the user's own picture"));
    const QStringList found = folderMatches(src(), "BMP");
    {
        BatchRun run(folderJobs(src(), found, out(), "BMP", "JPG"));
        // Counted before any work is done: only a.jpg exists yet.
        EXPECT_EQ(run.existingTargets(), 1);
        run.setExistingTargets(ExistingTargets::Skip);
        run.run();
        EXPECT_FALSE(run.outcomes()[0].ok());
        EXPECT_TRUE(run.outcomes()[0].error.contains("exists already"));
        EXPECT_TRUE(run.outcomes()[1].ok());
        EXPECT_EQ(readBytes(at("a.jpg")), "the user's own picture");
    }
    {
        BatchRun run(folderJobs(src(), found, out(), "BMP", "JPG"));
        // Two now, since the first run wrote b.jpg beside the old a.jpg.
        EXPECT_EQ(run.existingTargets(), 2);
        run.setExistingTargets(ExistingTargets::Replace);
        run.run();
        EXPECT_EQ(run.failures(), 0);
        // The replaced target now holds encoder output instead of the user's text, checked by its
        // first two bytes.
        EXPECT_TRUE(readBytes(at("a.jpg")).startsWith("\xff\xd8"));
    }
}

// A thumbnail whose target is its source is refused by file identity, not by spelling; a
// target that an earlier entry writes is refused for the later entry.
TEST_F(BatchRunTest, TargetIsSourceAndTargetsWrittenTwiceAreRefused)
{
    ASSERT_TRUE(writeBmp(in("a.bmp"), 30, 20));
    ASSERT_TRUE(writeJpeg(in("b.jpg"), 30, 20));
    // out/a.bmp becomes a symbolic link to the source a.bmp; the second part below writes through
    // it.
    ASSERT_TRUE(QFile::link(in("a.bmp"), at("a.bmp")));
    const QByteArray before = folderDigest(src());
    // This path leaves src and re-enters it through ./ and ../, yet it names the same file as
    // in("a.bmp").
    const QString spelledOtherwise = src() + "/./../src/a.bmp";
    // Output folder src with an empty prefix makes every target name equal to its source's, so all
    // three entries would write onto a source: the first through the odd spelling, the other two
    // onto b.jpg.
    BatchRun run(thumbnailJobs({spelledOtherwise, in("b.jpg"), in("b.jpg")}, src(), "", 10, 10, 0xffffffff));
    run.setExistingTargets(ExistingTargets::Replace);
    run.run();
    EXPECT_FALSE(run.outcomes()[0].ok());
    EXPECT_TRUE(run.outcomes()[0].error.contains("source file itself")) << run.outcomes()[0].error.toStdString();
    EXPECT_FALSE(run.outcomes()[1].ok());
    // The repeated b.jpg fails as well, and the digest check below shows that none of the three
    // changed src.
    EXPECT_FALSE(run.outcomes()[2].ok());
    EXPECT_EQ(folderDigest(src()), before);

    // The output folder holds a link to the source under the target's name: still the source.
    BatchRun viaLink(thumbnailJobs({in("a.bmp")}, out(), "", 10, 10, 0xffffffff));
    viaLink.setExistingTargets(ExistingTargets::Replace);
    viaLink.run();
    EXPECT_FALSE(viaLink.outcomes()[0].ok());
    EXPECT_EQ(folderDigest(src()), before);

    // a.bmp and a.png both become a.jpg: the second is refused.
    ASSERT_TRUE(writeBmp(in("c.bmp"), 8, 8));
    std::vector<BatchJob> jobs = folderJobs(src(), {"c.bmp"}, out(), "BMP", "JPG");
    std::vector<BatchJob> more = folderJobs(src(), {"a.bmp"}, out(), "BMP", "JPG");
    // The a.bmp job is pointed at the target of the c.bmp job, so the second entry collides with a
    // file the first one wrote.
    more[0].destination = jobs[0].destination;
    jobs.push_back(more[0]);
    BatchRun twice(jobs);
    twice.run();
    EXPECT_TRUE(twice.outcomes()[0].ok());
    EXPECT_FALSE(twice.outcomes()[1].ok());
    EXPECT_TRUE(twice.outcomes()[1].error.contains("earlier file"));
}

// Cancelling lets the files under way finish, starts no new one, and the done ones form the
// head of the list.
TEST_F(BatchRunTest, CancelFinishesFilesUnderWayAndStartsNoNewOne)
{
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(writeBmp(in(QString("f%1.bmp").arg(i, 2, 10, QChar('0'))), 300, 200));
    const QStringList found = folderMatches(src(), "BMP");
    BatchRun run(folderJobs(src(), found, out(), "BMP", "PNG"));
    // Cancel when three files are done: the other worker may still finish the one it holds.
    int finished = 0;
    // The callback runs while the run is in progress and calls cancel on the same object after the
    // third finished job.
    run.run([&](int) {
        if (++finished == 3)
            run.cancel();
    });
    EXPECT_TRUE(run.cancelled());
    int done = 0;
    bool gap = false;
    // The outcomes are walked in list order: once a NotRun entry is seen, any later finished entry
    // would mean a job started out of order.
    for (const JobOutcome &o : run.outcomes()) {
        if (o.state == JobOutcome::State::NotRun)
            gap = true;
        else {
            EXPECT_FALSE(gap) << "a file after a not-started one ran";
            ++done;
        }
    }
    // Three were done when cancel was called, plus at most the one file the other worker held.
    EXPECT_GE(done, 3);
    EXPECT_LE(done, 4);
    // Each finished job left exactly one file and no temporary one, so the output count equals
    // done.
    EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden).size(), done);

    // The flag is already true when run starts, so no job starts and even the first outcome stays
    // NotRun.
    std::atomic<bool> flag{true};
    BatchRun external(folderJobs(src(), found, out(), "BMP", "GIF"));
    external.setCancelFlag(&flag);
    external.run();
    EXPECT_TRUE(external.cancelled());
    EXPECT_EQ(external.outcomes()[0].state, JobOutcome::State::NotRun);
}

// Hostile sources fail alone and the run goes on.
TEST_F(BatchRunTest, HostileSourcesFailAlone)
{
    QByteArray absurd = ov::formats::encodeBmp(patternImage(4, 4), ov::formats::PixelFormat::Bit24);
    // Four bytes of the bitmap header are set to an absurd value, so a.bmp has a plausible size
    // but a header that makes no sense.
    absurd[18] = '\xff';
    absurd[19] = '\xff';
    absurd[20] = '\xff';
    absurd[21] = '\x7f';
    ASSERT_TRUE(writeBytes(in("a.bmp"), absurd));
    // b.jpg is four fixed bytes followed by 100 'x' filler bytes, d.jpg is empty and e.png is
    // never written; only c.bmp is a real picture.
    ASSERT_TRUE(writeBytes(in("b.jpg"), QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(100, 'x')));
    ASSERT_TRUE(writeBmp(in("c.bmp"), 5, 5));
    ASSERT_TRUE(writeBytes(in("d.jpg"), QByteArray()));
    // Targets go to out with the prefix tn_; the four bad sources each fail on their own while
    // c.bmp, in the middle of the list, still converts.
    BatchRun run(thumbnailJobs({in("a.bmp"), in("b.jpg"), in("c.bmp"), in("d.jpg"), in("e.png")}, out(), "tn_", 50, 50,
                               0xffffffff));
    run.run();
    EXPECT_FALSE(run.outcomes()[0].ok());
    EXPECT_FALSE(run.outcomes()[1].ok());
    EXPECT_TRUE(run.outcomes()[2].ok());
    EXPECT_FALSE(run.outcomes()[3].ok());
    EXPECT_FALSE(run.outcomes()[4].ok());
    EXPECT_TRUE(QFileInfo::exists(at("tn_c.bmp")));
    // The failed jobs leave neither a partial target nor a temporary file: one file in all.
    EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The gallery copies each picture once beside its thumbnail, never onto itself.
TEST_F(BatchRunTest, GalleryNeverCopiesAPictureOntoItself)
{
    // in-place.jpg already lies in the gallery folder, so copying it beside its thumbnail would
    // copy it onto itself.
    ASSERT_TRUE(writeJpeg(at("in-place.jpg"), 60, 40));
    ASSERT_TRUE(writeBmp(in("b.bmp"), 60, 40));
    const QByteArray before = readBytes(at("in-place.jpg"));
    // x.gif does not exist and must fail without stopping the other two entries.
    const QStringList entries = {at("in-place.jpg"), in("b.bmp"), in("x.gif")};
    BatchRun run(galleryJobs(entries, out(), 20, 20));
    // The in-place picture is not counted as an existing target, because its copy target is the
    // picture itself.
    EXPECT_EQ(run.existingTargets(), 0);
    run.run();
    EXPECT_TRUE(run.outcomes()[0].ok());
    EXPECT_TRUE(run.outcomes()[1].ok());
    EXPECT_FALSE(run.outcomes()[2].ok());
    EXPECT_EQ(readBytes(at("in-place.jpg")), before);
    // b.bmp was copied unchanged into the gallery folder.
    EXPECT_EQ(readBytes(at("b.bmp")), readBytes(in("b.bmp")));
    EXPECT_TRUE(QFileInfo::exists(at("OV_TN_in-place.jpg")));
    EXPECT_TRUE(QFileInfo::exists(at("OV_TN_b.bmp")));
    // Only the entries whose outcome is ok are named, by file name alone and in list order.
    EXPECT_EQ(galleryDoneNames(entries, run.outcomes()), QStringList({"in-place.jpg", "b.bmp"}));
}
