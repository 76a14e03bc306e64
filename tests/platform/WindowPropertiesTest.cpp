// Class names and titles are other programs' bytes: every shape of them must decode to
// plain, bounded text or to "none".
#include "platform/WindowProperties.h"

#include <QList>

#include <gtest/gtest.h>

using namespace ov::platform;

namespace {

const TextAtoms kAtoms{31, 300, 301};

PropertyValue value(const QByteArray &bytes, quint32 type = 31, quint8 format = 8)
{
    return PropertyValue{bytes, type, format};
}

} // namespace

TEST(WindowProperties, TheClassIsTheSecondHalfOfWmClassWhateverItsShape)
{
    const struct
    {
        QByteArray bytes;
        std::optional<QString> expected;
    } cases[] = {
        {QByteArray("xterm\0XTerm\0", 12), QStringLiteral("XTerm")},
        {QByteArray("xterm\0XTerm", 11), QStringLiteral("XTerm")}, // no closing NUL
        {QByteArray("xterm\0XTerm\0junk", 16), QStringLiteral("XTerm")},
        {QByteArray("xterm"), std::nullopt},                      // no class half at all
        {QByteArray("xterm\0", 6), std::nullopt},                 // an empty class half
        {QByteArray(), std::nullopt},
        {QByteArray("a\0B\x01\x0a" "C", 6), QStringLiteral("B  C")}, // control characters
        {QByteArray("a\0\xe4\xf6", 4), QStringLiteral("äö")},       // Latin-1
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeWindowClass(value(c.bytes), kAtoms), c.expected) << c.bytes.toHex().constData();
}

TEST(WindowProperties, WmClassOfAnotherTypeOrFormatIsNoClass)
{
    const QByteArray bytes("a\0B\0", 4);
    EXPECT_FALSE(decodeWindowClass(value(bytes, 300), kAtoms));
    EXPECT_FALSE(decodeWindowClass(value(bytes, 31, 32), kAtoms));
    EXPECT_FALSE(decodeWindowClass(value(bytes, 31, 16), kAtoms));
    EXPECT_FALSE(decodeWindowClass(value(bytes, 0, 0), kAtoms));
}

TEST(WindowProperties, HugeValuesAreCutAtTheReadLimit)
{
    QByteArray huge("i\0", 2);
    huge += QByteArray(1 << 20, 'C');
    const auto cls = decodeWindowClass(value(huge), kAtoms);
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->size(), kPropertyReadLimit - 2);
    const auto title = decodeWindowTitle(value(QByteArray(1 << 20, 'T'), 300), kAtoms);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->size(), kPropertyReadLimit);
}

TEST(WindowProperties, TitlesDecodeByTheirTypeAndEndAtTheFirstNul)
{
    const struct
    {
        PropertyValue v;
        std::optional<QString> expected;
    } cases[] = {
        {value("Gr\xc3\xbc\xc3\x9f" "e", 300), QStringLiteral("Grüße")},
        {value("Gr\xfc\xdf" "e", 31), QStringLiteral("Grüße")},               // STRING is Latin-1
        {value("ok\xff\xfe", 300), QStringLiteral("ok\uFFFD\uFFFD")},         // invalid UTF-8
        {value("\xc3", 300), QStringLiteral("\uFFFD")},                       // cut sequence
        {value(QByteArray("left\0right", 10), 300), QStringLiteral("left")},  // inner NUL
        {value("tab\tline\nend", 300), QStringLiteral("tab line end")},
        {value("<b>bold</b>", 300), QStringLiteral("<b>bold</b>")},           // stays text
        {value("plain \xe9", 301), QStringLiteral("plain é")},                // compound, Latin-1
        {value("\x1b-Aesc", 301), std::nullopt},                             // charset switch
        {value("", 300), std::nullopt},
        {value(QByteArray("\0abc", 4), 300), std::nullopt},
        {value("abcd", 300, 32), std::nullopt},                               // wrong format
        {value("abcd", 300, 16), std::nullopt},
        {value("abcd", 999), std::nullopt},                                   // unknown type
        {value("abcd", 0, 0), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeWindowTitle(c.v, kAtoms), c.expected) << c.v.bytes.toHex().constData();
}

TEST(WindowProperties, TitlesAreCutByCharactersNeverInsideOne)
{
    EXPECT_EQ(cutCharacters(QStringLiteral("abc"), 29), QStringLiteral("abc"));
    EXPECT_EQ(cutCharacters(QString(40, QLatin1Char('x')), 29).size(), 29);
    // Characters outside the basic plane are two UTF-16 units and count once.
    QString emoji;
    for (int i = 0; i < 30; ++i)
        emoji += QString::fromUcs4(U"\U0001F600", 1);
    const QString cut = cutCharacters(emoji, 29);
    EXPECT_EQ(cut.size(), 58);
    EXPECT_EQ(cut.toUcs4().size(), 29);
    EXPECT_EQ(cutCharacters(QStringLiteral("ab"), 0), QString());
}
