/*
 * Tests DynamicEntries, which keeps named folder entries in the "[Entrys]" section of an ini file.
 * It covers name checks, and adding or removing one line while every other byte stays, comments
 * and other sections included. Other cases are creating the file on first write, and refusing to
 * write a file that could not be read fully.
 */
#include "explorer/DynamicEntries.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using ov::explorer::DynamicEntries;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(DynamicEntries, NamesAreCheckedWithoutCaseAndMustBeKeys)
{
    // Taken names compare without case and without surrounding spaces, so "Urlaub" and " urlaub "
    // both clash with "urlaub".
    const QStringList taken{"Orvisto 5.0", "Ablage", "Neu...", "urlaub"};
    using C = DynamicEntries::NameCheck;
    // A name fails as a key when empty or blank, or when it holds '=', brackets, a leading ';' or
    // a line break. Umlauts, commas and inner semicolons are fine.
    const std::pair<const char *, C> cases[] = {
        {"Urlaub", C::Taken},     {"ABLAGE", C::Taken},   {" urlaub ", C::Taken}, {"Sommer", C::Fine},
        {"Äpfel, Birnen; Sorten", C::Fine}, {"", C::NotAKey}, {"  ", C::NotAKey}, {"a=b", C::NotAKey},
        {"[x]", C::NotAKey},      {";x", C::NotAKey},     {"a\nb", C::NotAKey},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(DynamicEntries::checkName(QString::fromUtf8(name), taken), expected) << name;
}

TEST(DynamicEntries, AddAndRemoveWriteOneLineAndKeepTheRest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("OV5.ini");
    const QByteArray before = "; meine Ordner\n[Entrys]\nurlaub=/home/a/Urlaub\n\n[OV_NetGrabber]\nAppPath=/opt/ng\n";
    writeAll(path, before);
    DynamicEntries entries(path);
    QString error;
    ASSERT_TRUE(entries.load(&error));
    // The new line goes after the section's last entry and before its blank line. The value is
    // written as given, with its comma and semicolon.
    ASSERT_TRUE(entries.add("Äpfel", "/home/a/Äpfel, rot; grün", &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("; meine Ordner\n[Entrys]\nurlaub=/home/a/Urlaub\nÄpfel=/home/a/Äpfel, rot; grün\n\n"
                                        "[OV_NetGrabber]\nAppPath=/opt/ng\n"));
    EXPECT_EQ(entries.names(), (QStringList{"urlaub", "Äpfel"}));
    // Lookup ignores case, umlauts included.
    EXPECT_EQ(entries.folder("äpfel"), "/home/a/Äpfel, rot; grün");
    EXPECT_EQ(entries.netGrabberPath(), "/opt/ng");
    ASSERT_TRUE(entries.remove("ÄPFEL", &error));
    // Removing restores the file byte for byte.
    EXPECT_EQ(readAll(path), before);
    EXPECT_FALSE(entries.folder("Äpfel").has_value());
}

TEST(DynamicEntries, TheFirstWriteCreatesTheFileAndAFailedWriteChangesNothing)
{
    QTemporaryDir dir;
    DynamicEntries entries(dir.filePath("OV5.ini"));
    QString error;
    ASSERT_TRUE(entries.load(&error));
    // A missing file loads fine and is only created by the first add.
    EXPECT_FALSE(entries.exists());
    ASSERT_TRUE(entries.add("Neuer Grafik-Container", "/srv/bilder", &error));
    EXPECT_EQ(readAll(entries.path()), QByteArray("[Entrys]\nNeuer Grafik-Container=/srv/bilder\n"));

    // A damaged file is read as far as it goes and never rewritten.
    const QByteArray damaged("[Entrys]\nA=/a\n\xff\xfe\0\n", 18);
    writeAll(entries.path(), damaged);
    ASSERT_TRUE(entries.load(&error));
    EXPECT_EQ(entries.names(), QStringList{"A"});
    EXPECT_FALSE(entries.problem().isEmpty());
    // The damaged file is neither written nor changed in memory: add fails with an error and "B"
    // is not known.
    EXPECT_FALSE(entries.add("B", "/b", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(entries.path()), damaged);
    EXPECT_FALSE(entries.folder("B").has_value());
}
