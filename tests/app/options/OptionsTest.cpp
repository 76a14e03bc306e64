/*
 * Tests loading and saving of the options record against a Registry rooted in a fresh temporary
 * folder. The tests cover a first start with no key, saving of all 131 named values with their
 * types, a full round trip, cutting of numbers to the field width, fallback to defaults for
 * missing or mistyped values, a short binary value, and the single-flag write. Several tests open
 * a second Registry on the same folder to read back what the first one wrote. Raw values are
 * written through optionsKey before LoadOptions runs.
 */
#include "app/options/Options.h"

#include "platform/Registry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::app;
using namespace ov::platform;

namespace {

// Passes true as the last argument and dereferences the result at once, so the tests can write raw
// values before loading.
RegKey optionsKey(Registry &reg)
{
    return *RegKey::open(reg, Hive::CurrentUser, QLatin1String(kOptionsKey), true);
}

} // namespace

TEST(Options, FirstStartTakesTheDefaultsAndWritesNothing)
{
    QTemporaryDir dir;
    Registry reg(dir.path());
    TOrvistoOptions o;
    // A non-default value here lets the equality check prove that LoadOptions reset the record
    // instead of leaving it untouched.
    o.ScanDelay = 1; // whatever the record held before
    const LoadReport report = LoadOptions(reg, o);
    EXPECT_FALSE(report.keyFound);
    EXPECT_EQ(o, TOrvistoOptions{});
    EXPECT_EQ(o.ScanDelay, 240);
    EXPECT_EQ(o.TimeScanCount, 5);
    EXPECT_EQ(o.AviTimerIntrv, 1000);
    EXPECT_EQ(o.ImgPath, QStringLiteral("c:\\"));
    EXPECT_EQ(o.MapiSubject, QStringLiteral("Orvisto 5.0 - Screenshot"));
    EXPECT_TRUE(o.TnaUse);
    EXPECT_EQ(o.BmpPixForm, 6);
    // Loading with no key must not create one.
    EXPECT_FALSE(reg.keyExists(Hive::CurrentUser, QLatin1String(kOptionsKey)));
}

TEST(Options, SaveWritesEveryValueWithItsType)
{
    QTemporaryDir dir;
    Registry reg(dir.path());
    TOrvistoOptions o;
    // TimeScan is set but is absent from the stored names, so it must not be written.
    o.TimeScan = true;
    ASSERT_TRUE(SaveOptions(reg, o));
    // A second Registry on the same folder reads what the first one put on disk.
    Registry fresh(dir.path());
    RegKey key = optionsKey(fresh);
    const QStringList names = optionValueNames();
    EXPECT_EQ(names.size(), 131);
    EXPECT_FALSE(names.contains(QStringLiteral("TimeScan")));
    EXPECT_FALSE(key.hasValue(QStringLiteral("TimeScan")));
    for (const QString &name : names)
        EXPECT_TRUE(key.hasValue(name)) << name.toStdString();
    EXPECT_EQ(key.readDword(QStringLiteral("TnaUse")), 1u);
    EXPECT_EQ(key.readDword(QStringLiteral("ScanDelay")), 240u);
    EXPECT_EQ(key.readString(QStringLiteral("FontName")), QStringLiteral("MS Sans Serif"));
    // The default ShellExtAr is stored as binary, nine zero bytes long.
    EXPECT_EQ(key.readBinary(QStringLiteral("ShellExtAr")), QByteArray(9, '\0'));
}

TEST(Options, RoundTripKeepsEveryField)
{
    QTemporaryDir dir;
    Registry reg(dir.path());
    TOrvistoOptions o;
    o.PersSave = true;
    o.OutDir = QStringLiteral("/home/anna/Bildschirmfotos");
    o.FileTyp = 8;
    // A negative delay and the 16-bit maximum of 65535 check that the signed and unsigned edges
    // survive the round trip.
    o.ScanDelay = -5;
    o.TimeScanCount = 65535;
    o.ShellExtAr = {1, 0, 1, 0, 1, 0, 1, 0, 9};
    o.SmtpBody = QStringLiteral("Hallo,\r\nanbei das Bild.");
    o.TnaUse = false;
    SaveOptions(reg, o);
    TOrvistoOptions back;
    // Set before loading and expected false afterwards: LoadOptions resets this unstored field to
    // its default.
    back.TimeScan = true;
    LoadOptions(reg, back);
    EXPECT_EQ(back, o);
    EXPECT_FALSE(back.TimeScan);
}

TEST(Options, NumbersAreCutToTheFieldWidth)
{
    QTemporaryDir dir;
    Registry reg(dir.path());
    RegKey key = optionsKey(reg);
    key.writeDword(QStringLiteral("ScanPerSec"), 300);
    key.writeDword(QStringLiteral("TimeScanCount"), 70000);
    key.writeDword(QStringLiteral("ScanDelay"), 0xffffffffu);
    key.writeDword(QStringLiteral("Intro"), 256); // not 0: on
    TOrvistoOptions o;
    LoadOptions(reg, o);
    // The stored value is cut to the field width. 300 mod 256 gives 44 for an 8-bit field, 70000
    // mod 65536 gives 4464 for a 16-bit one, and 0xffffffff read as signed 32-bit gives -1.
    EXPECT_EQ(o.ScanPerSec, 44);
    EXPECT_EQ(o.TimeScanCount, 4464);
    EXPECT_EQ(o.ScanDelay, -1);
    // 256 has a zero low byte, yet it still loads as true, because any non-zero value counts as
    // on.
    EXPECT_TRUE(o.Intro);
}

TEST(Options, MissingAndUnreadableValuesTakeTheirDefault)
{
    QTemporaryDir dir;
    Registry reg(dir.path());
    RegKey key = optionsKey(reg);
    key.writeDword(QStringLiteral("HK2"), 7);
    key.writeString(QStringLiteral("ScanDelay"), QStringLiteral("fast")); // wrong type
    key.writeDword(QStringLiteral("OutDir"), 3);                          // wrong type
    key.writeBinary(QStringLiteral("ShellExtAr"), QByteArray(10, '\1'));  // too long
    TOrvistoOptions o;
    const LoadReport report = LoadOptions(reg, o);
    EXPECT_TRUE(report.keyFound);
    EXPECT_EQ(o.HK2, 7);
    EXPECT_EQ(o.ScanDelay, 240);
    EXPECT_EQ(o.OutDir, QString());
    // A ten-byte value is rejected whole, unlike the three-byte one in the next test.
    EXPECT_EQ(o.ShellExtAr, (std::array<quint8, 9>{}));
    EXPECT_EQ(o.MapiBody, QStringLiteral("Guten Tag,")); // missing value
    // Only present values of the wrong type or size are reported. MapiBody is missing but is not
    // listed.
    EXPECT_EQ(report.unreadable, (QStringList{"OutDir", "ScanDelay", "ShellExtAr"}));
}

TEST(Options, AShortShellExtArFillsOnlyTheFirstBytes)
{
    QTemporaryDir dir;
    Registry reg(dir.path());
    optionsKey(reg).writeBinary(QStringLiteral("ShellExtAr"), QByteArray("\x01\x01\x01", 3));
    TOrvistoOptions o;
    LoadOptions(reg, o);
    // Only the three stored bytes are copied, and the remaining six keep their default of zero.
    EXPECT_EQ(o.ShellExtAr, (std::array<quint8, 9>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(Options, WriteOptionFlagStoresAtOnceAndReportsFailures)
{
    QTemporaryDir dir;
    Registry reg(dir.path());
    ASSERT_TRUE(WriteOptionFlag(reg, QStringLiteral("Loupe"), false));
    Registry other(dir.path());
    EXPECT_EQ(optionsKey(other).readDword(QStringLiteral("Loupe")), 0u);

    // The root path is a plain file by the time WriteOptionFlag runs, so the write fails and must
    // fill in the error text.
    Registry broken(dir.path() + QStringLiteral("/file-not-folder"));
    QFile f(dir.path() + QStringLiteral("/file-not-folder"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString error;
    EXPECT_FALSE(WriteOptionFlag(broken, QStringLiteral("Loupe"), true, &error));
    EXPECT_FALSE(error.isEmpty());
}
