/*
 * Checks the gallery index page builder. BuildIndexTable lays picture names into an HTML table of
 * linked thumbnails, and galleryLink percent-encodes each link. FillIndexTemplate puts the title
 * and the table into a template, and ReadIndexTemplate loads that template within limits. cell
 * gives the markup expected for one picture, with the mix of upper- and lower-case tags the
 * builder writes.
 */
#include "BatchTestSupport.h"

#include "batch/IndexPage.h"
#include "batch/PageRuns.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::batch;
using namespace ov::batch::test;

namespace {

QString cell(const QString &href, const QString &src)
{
    return "<TH><A HREF=\"" + href + "\"><IMG SRC=\"" + src + "\" BORDER=\"0\"></a></th>";
}

} // namespace

TEST(IndexPageTest, ThreeAndFourPicturesInTwoColumns)
{
    IndexPageSettings s;
    s.columns = 2;
    s.border = 1;
    s.spacing = 4;
    const QString open = "<TABLE BORDER=\"1\" CELLSPACING=\"4\" CELLPADDING=\"5\"><tr>";
    // With two columns a row closes after every second entry: a.jpg and b.bmp fill the first row
    // and c.JPG the second; the link keeps the name as given, while the thumbnail name gets a
    // lower-case suffix.
    EXPECT_EQ(BuildIndexTable({"a.jpg", "b.bmp", "c.JPG"}, s),
              open + cell("a.jpg", "OV_TN_a.jpg") + cell("b.bmp", "OV_TN_b.bmp") + "</TR><TR>"
                  + cell("c.JPG", "OV_TN_c.jpg") + "</TR></TABLE>");
    // With four entries the second row is closed too, so an empty row follows before the table
    // ends.
    EXPECT_EQ(BuildIndexTable({"a.jpg", "b.bmp", "c.jpg", "d.wmf"}, s),
              open + cell("a.jpg", "OV_TN_a.jpg") + cell("b.bmp", "OV_TN_b.bmp") + "</TR><TR>"
                  + cell("c.jpg", "OV_TN_c.jpg") + cell("d.wmf", "OV_TN_d.wmf") + "</TR><TR></TR></TABLE>");
    // Other types add no cell but count as a column.
    EXPECT_EQ(BuildIndexTable({"a.png", "b.jpg"}, s), open + cell("b.jpg", "OV_TN_b.jpg") + "</TR><TR></TR></TABLE>");
}

TEST(IndexPageTest, HostileNamesStayInsideTheirAttribute)
{
    IndexPageSettings s;
    struct Case
    {
        QString name, href;
    };
    // Quotes, percent signs, hashes, angle brackets, ampersands, non-ASCII letters and line breaks
    // are all percent-encoded, the non-ASCII ones as their UTF-8 bytes, so no name can leave the
    // quoted HREF.
    const Case cases[] = {
        {"x\" onerror=\"y.jpg", "x%22%20onerror%3D%22y.jpg"},
        {"50% #1.jpg", "50%25%20%231.jpg"},
        {"a<b>&c.jpg", "a%3Cb%3E%26c.jpg"},
        {QString::fromUtf8("Bär.jpg"), "B%C3%A4r.jpg"},
        {"line\nbreak.jpg", "line%0Abreak.jpg"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(galleryLink(c.name, s), c.href) << c.name.toStdString();
    s.absoluteLinks = true;
    s.galleryFolder = "/tmp/my gallery#1";
    // Absolute links use the file scheme, with the gallery folder encoded in the same way.
    EXPECT_EQ(galleryLink("a b.jpg", s), "file:///tmp/my%20gallery%231/a%20b.jpg");
}

TEST(IndexPageTest, PlaceholdersAreReplacedInOnePassAndTheTitleEscaped)
{
    const QString page = FillIndexTemplate("<title>*thetitle*</title><h1>*TheTitle*</h1>*THEINDEX*", "*TheIndex* <b>&", "<TABLE>");
    // Placeholders match in any case, and the *TheIndex* inside the title is not expanded, because
    // replacement is a single pass; the title's markup characters are escaped in both places.
    EXPECT_EQ(page, "<title>*TheIndex* &lt;b&gt;&amp;</title><h1>*TheIndex* &lt;b&gt;&amp;</h1><TABLE>");
}

TEST(IndexPageTest, TemplateMustBeAReadableTextFile)
{
    QTemporaryDir dir;
    QString text, error;
    // Each refused read sets an error: a missing file, bytes including NUL and low control codes,
    // one byte over kMaxTemplateBytes, and a folder are all refused.
    EXPECT_FALSE(ReadIndexTemplate(dir.filePath("missing.htm"), &text, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(writeBytes(dir.filePath("binary.htm"), QByteArray("<html>\0\1\2", 9)));
    EXPECT_FALSE(ReadIndexTemplate(dir.filePath("binary.htm"), &text, &error));
    ASSERT_TRUE(writeBytes(dir.filePath("big.htm"), QByteArray(kMaxTemplateBytes + 1, 'a')));
    EXPECT_FALSE(ReadIndexTemplate(dir.filePath("big.htm"), &text, &error));
    EXPECT_FALSE(ReadIndexTemplate(dir.path(), &text, &error));
    ASSERT_TRUE(writeBytes(dir.filePath("latin.htm"), "<p>Gr\xfc\xdf</p>"));
    // Bytes that are not valid UTF-8 are still accepted and read as a single-byte encoding, as the
    // expected text shows.
    ASSERT_TRUE(ReadIndexTemplate(dir.filePath("latin.htm"), &text, &error));
    EXPECT_EQ(text, QString::fromUtf8("<p>Grüß</p>"));
}

TEST(IndexPageTest, ShippedTemplateHasBothPlaceholders)
{
    QString text, error;
    // Reads the template shipped in the program folder that the environment variable names.
    ASSERT_TRUE(ReadIndexTemplate(QString::fromLocal8Bit(qgetenv("ORVISTO_PROGRAM_DIR")) + "/Templates/TheIndexFile.htm",
                                  &text, &error))
        << error.toStdString();
    EXPECT_TRUE(text.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(text.contains("<meta charset=\"utf-8\">"));
    EXPECT_TRUE(text.contains("<title>*TheTitle*</title>"));
    EXPECT_TRUE(text.contains("*TheIndex*"));
    // An empty gallery name falls back to a default page name; any other name gets .htm appended.
    EXPECT_EQ(galleryPageName(""), "OV_Default.htm");
    EXPECT_EQ(galleryPageName("mine"), "mine.htm");
}
