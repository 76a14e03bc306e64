/*
 * Tests for the text form of registry-editor files. formatRegFile writes a RegNode tree under one
 * hive, and parseRegFile reads such text into a fresh tree, returning false and an error string
 * when it refuses. The parse helper wraps the reader for HKEY_CURRENT_USER. The tests check the
 * exact output, round trips of every value type, files made by other writers, inputs that must be
 * refused, and the depth bound kMaxKeyDepth. That bound is checked both when reading and for trees
 * built in memory past it.
 */
#include "platform/RegFileFormat.h"

#include <gtest/gtest.h>

using namespace ov::platform;

namespace {

// Returns the tree even when parsing fails; ok and error are filled only when given.
RegNode parse(const QByteArray &text, bool *ok = nullptr, QString *error = nullptr)
{
    RegNode root;
    QString e;
    bool r = parseRegFile(text, Hive::CurrentUser, &root, &e);
    if (ok)
        *ok = r;
    if (error)
        *error = e;
    return root;
}

} // namespace

TEST(RegFileFormat, WritesTheRegistryEditorForm)
{
    RegNode root;
    // findOrCreate makes every missing key along the backslash-separated path.
    RegNode *options = root.findOrCreate(QStringLiteral("Software\\Velantic\\Orvisto\\5.0\\Options"));
    options->setValue(QStringLiteral("ScanPerSec"), RegValue::dword(44));
    options->setValue(QStringLiteral("ImgPath"), RegValue::sz(QStringLiteral("c:\\ \"x\"")));
    options->setValue(QStringLiteral("ShellExtAr"), RegValue::binary(QByteArray("\x00\x01\xff", 3)));
    const QByteArray text = formatRegFile(root, Hive::CurrentUser);
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n\n"));
    // A dword is written as eight lowercase hex digits (44 gives 0000002c). A backslash or quote
    // in a string is escaped with a backslash. Binary is written as comma-separated two-digit hex
    // bytes.
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Velantic\\Orvisto\\5.0\\Options]\n"
                              "\"ScanPerSec\"=dword:0000002c\n"
                              "\"ImgPath\"=\"c:\\\\ \\\"x\\\"\"\n"
                              "\"ShellExtAr\"=hex:00,01,ff\n"))
        << text.constData();
}

TEST(RegFileFormat, RoundTripsEveryKindOfValue)
{
    RegNode root;
    RegNode *k = root.findOrCreate(QStringLiteral("A\\B"));
    // A key with no values must survive the round trip as well.
    root.findOrCreate(QStringLiteral("A\\Empty"));
    // The empty name is the key's default value.
    k->setValue(QString(), RegValue::sz(QStringLiteral("default")));
    k->setValue(QStringLiteral("Umlaut"), RegValue::sz(QStringLiteral("Zurücksetzen ß")));
    k->setValue(QStringLiteral("Lines"), RegValue::sz(QStringLiteral("Guten Tag,\r\nzweite Zeile")));
    k->setValue(QStringLiteral("Big"), RegValue::binary(QByteArray(112, '\x5a')));
    // The largest dword must come back without loss.
    k->setValue(QStringLiteral("Max"), RegValue::dword(0xffffffffu));
    k->setValue(QStringLiteral("EmptyBin"), RegValue::binary({}));

    bool ok = false;
    QString error;
    RegNode back = parse(formatRegFile(root, Hive::CurrentUser), &ok, &error);
    ASSERT_TRUE(ok) << error.toStdString();
    // The lookups use other letter cases than the writes did, so key names match ignoring case.
    RegNode *b = back.find(QStringLiteral("a\\b"));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(back.find(QStringLiteral("A\\EMPTY")), nullptr);
    for (const auto &nv : k->values()) {
        const RegValue *v = b->value(nv.name);
        ASSERT_NE(v, nullptr) << nv.name.toStdString();
        // Each value is compared as a whole, type and contents, by operator==.
        EXPECT_TRUE(*v == nv.value) << nv.name.toStdString();
    }
}

TEST(RegFileFormat, ReadsFilesMadeByHandOrByWindows)
{
    // CRLF, comments, a UTF-16 file with byte-order mark, continuation lines, hex(4) numbers.
    const QString text = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n\r\n; by hand\r\n"
        "[HKEY_CURRENT_USER\\Software\\X]\r\n\"Raw\"=hex:01,02,\\\r\n  03\r\n\"N\"=hex(4):2c,01,00,00\r\n"
        "\"S\"  =  \"v\"\r\n");
    // This builds UTF-16 little-endian text: the ff fe byte-order mark, then each character as its
    // low byte followed by its high byte.
    QByteArray utf16("\xff\xfe", 2);
    for (QChar c : text) {
        utf16.append(static_cast<char>(c.unicode() & 0xff));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    for (const QByteArray &data : {text.toUtf8(), utf16}) {
        bool ok = false;
        QString error;
        RegNode root = parse(data, &ok, &error);
        ASSERT_TRUE(ok) << error.toStdString();
        RegNode *x = root.find(QStringLiteral("Software\\X"));
        ASSERT_NE(x, nullptr);
        // Value names also match ignoring case. The continuation line joins 01,02 with 03.
        EXPECT_EQ(x->value(QStringLiteral("raw"))->bytes, QByteArray("\x01\x02\x03"));
        // hex(4) holds a little-endian dword: the bytes 2c,01,00,00 give 0x12c, which is 300.
        EXPECT_EQ(x->value(QStringLiteral("N"))->number, 300u);
        // Spaces around '=' are accepted.
        EXPECT_EQ(x->value(QStringLiteral("S"))->text, QStringLiteral("v"));
    }
}

TEST(RegFileFormat, RefusesWhatItCannotReadExactly)
{
    // Each case must fail and give an error text. They are: empty input, no header, a value before
    // any key, another hive, a hive name run on, a missing ']', a nine-digit dword, non-hex
    // digits, a bad hex byte, an unclosed string, a value deletion, an unquoted name and a key
    // deletion.
    const char *cases[] = {
        "",
        "garbage\n",
        "Windows Registry Editor Version 5.00\n\"A\"=dword:1\n",                          // value before key
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\X]\n",                // other hive
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USERX]\n",                   // not the hive
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X\n",                  // no ]
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=dword:123456789\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=dword:zz\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=hex:1,2g\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"open\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=-\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\nA=1\n",
        "Windows Registry Editor Version 5.00\n[-HKEY_CURRENT_USER\\X]\n",
    };
    for (const char *c : cases) {
        bool ok = true;
        QString error;
        parse(QByteArray(c), &ok, &error);
        EXPECT_FALSE(ok) << c;
        EXPECT_FALSE(error.isEmpty()) << c;
    }
}

namespace {

// Builds one key line with depth "\\k" components under the hive; depth 2 gives
// [HKEY_CURRENT_USER\k\k] followed by one dword.
QByteArray nestedKeyFile(int depth)
{
    QByteArray text("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER");
    for (int i = 0; i < depth; ++i)
        text += "\\k";
    return text + "]\n\"V\"=dword:00000001\n";
}

} // namespace

TEST(RegFileFormat, KeysNestDeepestAsTheRegistryAllows)
{
    bool ok = false;
    QString error;
    RegNode deepest = parse(nestedKeyFile(kMaxKeyDepth), &ok, &error);
    ASSERT_TRUE(ok) << error.toStdString();
    parse(nestedKeyFile(kMaxKeyDepth + 1), &ok, &error);
    EXPECT_FALSE(ok);
    // The error must say why, with the word "deeper".
    EXPECT_TRUE(error.contains(QStringLiteral("deeper"))) << error.toStdString();
    parse(nestedKeyFile(50000), &ok, &error);
    EXPECT_FALSE(ok);

    // The deepest allowed chain writes one key line, and reads back the same.
    const QByteArray text = formatRegFile(deepest, Hive::CurrentUser);
    // The intermediate keys hold no values, so only the deepest key gets a line.
    EXPECT_EQ(text.count('['), 1) << "keys implied by their subkeys are not written";
    RegNode back = parse(text, &ok, &error);
    ASSERT_TRUE(ok) << error.toStdString();
    QString path;
    for (int i = 0; i < kMaxKeyDepth; ++i)
        path += QStringLiteral("\\k");
    // The path built here starts with a backslash, and find still locates the key.
    ASSERT_NE(back.find(path), nullptr);
    EXPECT_EQ(back.find(path)->value(QStringLiteral("V"))->number, 1u);
}

TEST(RegFileFormat, TreesOfAnyDepthAreWrittenAndFreedWithoutRecursion)
{
    // Built in memory past the bound: writing and freeing must not run out of stack, and
    // the text grows with the tree, not with the square of its depth.
    QByteArray text;
    {
        RegNode root;
        RegNode *node = &root;
        // addChild builds 200000 levels in memory, far past the bound that applies when reading.
        for (int i = 0; i < 200000; ++i)
            node = node->addChild(QStringLiteral("k"));
        node->setValue(QStringLiteral("V"), RegValue::dword(2));
        // The sibling, three levels down, forces a second key line.
        root.findOrCreate(QStringLiteral("k\\k\\sibling"));
        text = formatRegFile(root, Hive::CurrentUser);
    }
    // Only the deepest line is long, at two characters ("\k") per level, so the text stays near 2
    // × 200000 bytes. A writer that repeated the path of every intermediate key would grow with
    // the square of the depth.
    EXPECT_LT(text.size(), 2 * 200000 + 1000);
    EXPECT_EQ(text.count('['), 2);
}
