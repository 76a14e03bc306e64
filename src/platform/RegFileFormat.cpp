/*
 * Converts between a RegNode tree of one hive and the registry editor's text form. formatRegFile
 * writes the header, then walks the tree depth first and emits a bracketed key line with its
 * values for each key it writes. Strings are quoted with backslash escapes, dwords become eight
 * hex digits and byte data becomes wrapped hex lists. parseRegFile decodes the bytes and demands
 * the header before anything else. It then reads key lines, which set the current node, and value
 * lines, which are stored in that node after hex continuations are joined. The first line it
 * cannot read ends parsing with a line-numbered message, and whatever was read before it stays in
 * root.
 */
#include "RegFileFormat.h"

#include <QStringDecoder>
#include <QStringList>

#include <vector>

namespace ov::platform {

namespace {

const char kHeader[] = "Windows Registry Editor Version 5.00";

// Only backslash and double quote are escaped, each with a backslash: the text a"b\c becomes
// "a\"b\\c".
QString quoted(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// Text with a line break cannot be quoted, because parseRegFile splits the file at '\n' and the
// value would be cut in two; text with any control character goes out as hex(1) instead.
bool hasControlChars(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// "hex:" or "hex(1):" followed by comma-separated bytes, wrapped like the registry editor does.
QString hexList(const QString &prefix, const QByteArray &bytes, int firstLineUsed)
{
    QString out = prefix;
    // column counts the characters on the current output line, starting after the name field and
    // the prefix.
    int column = firstLineUsed + prefix.size();
    for (int i = 0; i < bytes.size(); ++i) {
        out += QStringLiteral("%1").arg(static_cast<quint8>(bytes[i]), 2, 16, QLatin1Char('0'));
        column += 2;
        if (i + 1 < bytes.size()) {
            out += QLatin1Char(',');
            ++column;
            // Only after a comma is the line continued, with a backslash and a two-space indent,
            // once it passes 76 characters; counting then restarts at 2. The last byte has no
            // comma, so no line ends in a bare continuation.
            if (column > 76) {
                out += QStringLiteral("\\\n  ");
                column = 2;
            }
        }
    }
    return out;
}

QString formatValue(const QString &nameField, const RegValue &v)
{
    QString line = nameField + QLatin1Char('=');
    switch (v.type) {
    case RegType::Dword:
        // Zero-padded to width 8 in base 16: 44 becomes dword:0000002c.
        return line + QStringLiteral("dword:%1").arg(v.number, 8, 16, QLatin1Char('0'));
    case RegType::Binary:
        return line + hexList(QStringLiteral("hex:"), v.bytes, line.size());
    case RegType::Sz:
        if (!hasControlChars(v.text))
            return line + quoted(v.text);
        // Each UTF-16 unit goes out low byte first, followed by a two-byte zero terminator: "A\n"
        // becomes 41,00,0a,00,00,00. readValueData's hex(1) branch stops at that terminator.
        QByteArray utf16;
        for (QChar c : v.text) {
            utf16.append(static_cast<char>(c.unicode() & 0xff));
            utf16.append(static_cast<char>(c.unicode() >> 8));
        }
        utf16.append(2, '\0');
        return line + hexList(QStringLiteral("hex(1):"), utf16, line.size());
    }
    return line;
}

void formatKey(const RegNode &node, const QString &path, QString *out)
{
    *out += QLatin1Char('[') + path + QStringLiteral("]\n");
    for (const auto &nv : node.values()) {
        // The unnamed value is written as @, which parseRegFile reads back to an empty name.
        QString nameField = nv.name.isEmpty() ? QStringLiteral("@") : quoted(nv.name);
        *out += formatValue(nameField, nv.value) + QLatin1Char('\n');
    }
    *out += QLatin1Char('\n');
}

// Keys in depth-first order, walked with an explicit stack and one path buffer instead of
// recursion. A key without values whose subkeys are written is left out: reading a subkey
// makes it again, and so the file grows with the tree, not with the depth of its chains.
void formatTree(const RegNode &root, const QString &rootPath, QString *out)
{
    struct Level
    {
        std::vector<const RegNode *> children;
        std::size_t next = 0;
        qsizetype pathLength = 0; // of the parent's path, to cut back to
    };
    QString path = rootPath;
    // The root gets a key line only when it has values.
    if (!root.values().empty())
        formatKey(root, path, out);
    std::vector<Level> stack;
    stack.push_back({root.children(), 0, path.size()});
    while (!stack.empty()) {
        Level &level = stack.back();
        if (level.next == level.children.size()) {
            stack.pop_back();
            continue;
        }
        const RegNode *node = level.children[level.next++];
        // Cutting back to the parent's length lets one buffer serve the whole walk: after ...\A\B,
        // the sibling C gives ...\A\C.
        path.truncate(level.pathLength);
        path += QLatin1Char('\\') + node->name();
        std::vector<const RegNode *> children = node->children();
        // An empty leaf must be written because nothing else would recreate it; an inner key
        // without values comes back from its subkeys' lines.
        if (!node->values().empty() || children.empty())
            formatKey(*node, path, out);
        // The level reference is not used after this push, which may reallocate the stack.
        if (!children.empty())
            stack.push_back({std::move(children), 0, path.size()});
    }
}

// --- reading -------------------------------------------------------------------------

struct Cursor
{
    // A reference, so the string must outlive the cursor.
    const QString &s;
    int pos = 0;
    bool atEnd() const { return pos >= s.size(); }
    // At the end, peek gives a null QChar, which matches none of the characters the callers test
    // for.
    QChar peek() const { return atEnd() ? QChar() : s[pos]; }
};

// Reads a quoted string at the cursor, dropping each backslash and keeping the character after it;
// on success the cursor stands just past the closing quote. Returns false with no opening quote,
// with no closing quote, or when a backslash ends the text.
bool readQuoted(Cursor &c, QString *out)
{
    if (c.peek() != QLatin1Char('"'))
        return false;
    ++c.pos;
    out->clear();
    while (!c.atEnd()) {
        QChar ch = c.s[c.pos++];
        if (ch == QLatin1Char('"'))
            return true;
        if (ch == QLatin1Char('\\')) {
            if (c.atEnd())
                return false;
            ch = c.s[c.pos++];
        }
        *out += ch;
    }
    return false;
}

// An empty list gives zero bytes. Each comma-separated item must be one or two hex digits: "0a,
// ff" gives two bytes, while "100" or "0a,,ff" fails.
bool readHexBytes(const QString &text, QByteArray *out)
{
    out->clear();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    for (const QString &part : trimmed.split(QLatin1Char(','))) {
        QString p = part.trimmed();
        bool ok = false;
        uint b = p.toUInt(&ok, 16);
        if (!ok || p.size() > 2 || b > 0xff)
            return false;
        out->append(static_cast<char>(b));
    }
    return true;
}

// The branch is chosen by prefix, with dword and hex forms matched case-insensitively. hex(4) is
// read as a little-endian dword, hex(3) as binary, and any other form fails.
bool readValueData(const QString &data, RegValue *v)
{
    if (data.startsWith(QLatin1Char('"'))) {
        QString text;
        Cursor c{data};
        // Anything after the closing quote except spaces is refused.
        if (!readQuoted(c, &text) || !data.mid(c.pos).trimmed().isEmpty())
            return false;
        *v = RegValue::sz(text);
        return true;
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        QString digits = data.mid(6).trimmed();
        bool ok = false;
        uint n = digits.toUInt(&ok, 16);
        // One to eight hex digits: dword:2c gives 44, dword:123456789 fails.
        if (!ok || digits.isEmpty() || digits.size() > 8)
            return false;
        *v = RegValue::dword(n);
        return true;
    }
    QByteArray bytes;
    if (data.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
        if (!readHexBytes(data.mid(4), &bytes))
            return false;
        *v = RegValue::binary(bytes);
        return true;
    }
    if (data.startsWith(QLatin1String("hex(1):"), Qt::CaseInsensitive)) {
        // An odd byte count cannot be UTF-16. Decoding stops at the first zero unit, so the
        // terminator formatValue writes is dropped.
        if (!readHexBytes(data.mid(7), &bytes) || bytes.size() % 2 != 0)
            return false;
        QString text;
        for (int i = 0; i + 1 < bytes.size(); i += 2) {
            char16_t u = static_cast<quint8>(bytes[i]) | (static_cast<quint8>(bytes[i + 1]) << 8);
            if (u == 0)
                break;
            text += QChar(u);
        }
        *v = RegValue::sz(text);
        return true;
    }
    if (data.startsWith(QLatin1String("hex(4):"), Qt::CaseInsensitive)) {
        if (!readHexBytes(data.mid(7), &bytes) || bytes.size() != 4)
            return false;
        quint32 n = 0;
        // The last byte becomes the most significant: 2c,00,00,00 gives 44.
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | static_cast<quint8>(bytes[i]);
        *v = RegValue::dword(n);
        return true;
    }
    if (data.startsWith(QLatin1String("hex(3):"), Qt::CaseInsensitive)) {
        if (!readHexBytes(data.mid(7), &bytes))
            return false;
        *v = RegValue::binary(bytes);
        return true;
    }
    return false;
}

QString decodeText(const QByteArray &data)
{
    // A UTF-16LE byte-order mark selects UTF-16 decoding, a UTF-8 mark is stripped, and anything
    // else is read as UTF-8.
    if (data.startsWith("\xff\xfe")) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec(data.mid(2));
    }
    if (data.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(data.mid(3));
    return QString::fromUtf8(data);
}

} // namespace

QByteArray formatRegFile(const RegNode &root, Hive hive)
{
    QString out = QLatin1String(kHeader) + QStringLiteral("\n\n");
    formatTree(root, hiveName(hive), &out);
    return out.toUtf8();
}

bool parseRegFile(const QByteArray &data, Hive hive, RegNode *root, QString *error)
{
    // Splitting at '\n' alone leaves a '\r' at the end of lines from CRLF files, which each line
    // then chops.
    const QStringList lines = decodeText(data).split(QLatin1Char('\n'));
    const QString hivePrefix = hiveName(hive);
    bool seenHeader = false;
    RegNode *current = nullptr;
    auto fail = [&](int lineNo, const QString &why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
        return false;
    };

    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        QString t = line.trimmed();
        // Blank lines and lines starting with ';' are skipped, even before the header.
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
            continue;
        if (!seenHeader) {
            if (t != QLatin1String(kHeader) && t != QLatin1String("REGEDIT4"))
                return fail(lineNo, QStringLiteral("the file does not begin with \"%1\"").arg(QLatin1String(kHeader)));
            seenHeader = true;
            continue;
        }
        if (t.startsWith(QLatin1Char('['))) {
            if (!t.endsWith(QLatin1Char(']')))
                return fail(lineNo, QStringLiteral("a key line must end with ]"));
            QString path = t.mid(1, t.size() - 2);
            if (path.startsWith(QLatin1Char('-')))
                return fail(lineNo, QStringLiteral("key deletions have no place in a hive file"));
            // With prefix H, both H and H\Sub pass while HX fails; the prefix test alone would let
            // HX through.
            if (!path.startsWith(hivePrefix, Qt::CaseInsensitive)
                || (path.size() > hivePrefix.size() && path[hivePrefix.size()] != QLatin1Char('\\')))
                return fail(lineNo, QStringLiteral("the key does not belong to %1").arg(hivePrefix));
            // The depth is checked before findOrCreate, so a key that is too deep creates nothing.
            if (keyPathDepth(path.mid(hivePrefix.size())) > kMaxKeyDepth)
                return fail(lineNo, QStringLiteral("the key is nested deeper than %1 levels").arg(kMaxKeyDepth));
            // Later value lines go into this node until the next key line.
            current = root->findOrCreate(path.mid(hivePrefix.size()));
            continue;
        }
        if (!current)
            return fail(lineNo, QStringLiteral("a value before the first key"));

        // Join continuation lines of hex lists.
        while (t.endsWith(QLatin1Char('\\')) && i + 1 < lines.size()) {
            t.chop(1);
            QString next = lines[++i];
            if (next.endsWith(QLatin1Char('\r')))
                next.chop(1);
            t += next.trimmed();
        }

        QString name;
        Cursor c{t};
        // An @ stands for the unnamed value, whose name stays empty.
        if (t.startsWith(QLatin1Char('@'))) {
            c.pos = 1;
        } else if (!readQuoted(c, &name)) {
            return fail(lineNo, QStringLiteral("a value name must stand in double quotes"));
        }
        while (!c.atEnd() && c.peek().isSpace())
            ++c.pos;
        if (c.peek() != QLatin1Char('='))
            return fail(lineNo, QStringLiteral("= expected after the value name"));
        ++c.pos;
        QString dataText = t.mid(c.pos).trimmed();
        RegValue value;
        if (!readValueData(dataText, &value))
            return fail(lineNo, QStringLiteral("the value of \"%1\" cannot be read").arg(name));
        current->setValue(name, value);
    }
    // A file with nothing but blank and comment lines also fails.
    if (!seenHeader)
        return fail(1, QStringLiteral("the file is empty"));
    return true;
}

} // namespace ov::platform
