/*
 * Checks path shortening for labels: shortenedPath drops leading folders one at a time and puts
 * ".../" in their place until the given predicate accepts the text. TPathLabel applies the same
 * shortening to its own width and keeps the full path as its tool tip.
 */
#include "app/dialogs/PathLabel.h"

#include <gtest/gtest.h>

using ov::app::shortenedPath;
using ov::app::TPathLabel;

TEST(PathLabel, FoldersGoFromTheFrontUntilThePathFits)
{
    // Each case pairs a path and a room in characters with the text expected; the predicate below
    // accepts any text of at most that many characters. For room 27 the 33-character path loses
    // its first two folders, which leaves the 27-character "/.../Bilder/2026/urlaub.png". In the
    // room 5 case even the bare name does not fit, yet it is still shown.
    struct Case
    {
        const char *path;
        int room; // characters
        const char *shown;
    } cases[] = {
        {"/home/anna/Bilder/2026/urlaub.png", 40, "/home/anna/Bilder/2026/urlaub.png"},
        {"/home/anna/Bilder/2026/urlaub.png", 27, "/.../Bilder/2026/urlaub.png"},
        {"/home/anna/Bilder/2026/urlaub.png", 26, "/.../2026/urlaub.png"},
        {"/home/anna/Bilder/2026/urlaub.png", 5, "/.../urlaub.png"}, // the name always stays
        {"relative/dir/file.txt", 14, ".../file.txt"},
        {"/", 0, "/"},
        {"", 0, ""},
    };
    for (const Case &c : cases) {
        const QString shown =
            shortenedPath(QString::fromUtf8(c.path), [&](const QString &t) { return t.size() <= c.room; });
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.path << " in " << c.room;
    }
}

TEST(PathLabel, TheLabelShowsTheTailThatFitsAndTheWholePathAsTip)
{
    TPathLabel label;
    const QString path = QStringLiteral("/srv/share/projects/orvisto/pictures/very-long-name.png");
    label.setPath(path);
    label.show();
    // Two pixels beyond the advance of the expected tail, so that tail fits; the later resize to
    // 2000 shows that the text follows each resize.
    label.resize(label.fontMetrics().horizontalAdvance(QStringLiteral("/.../pictures/very-long-name.png")) + 2, 20);
    EXPECT_EQ(label.text(), QStringLiteral("/.../pictures/very-long-name.png"));
    EXPECT_EQ(label.toolTip(), path);
    label.resize(2000, 20);
    EXPECT_EQ(label.text(), path);
}
