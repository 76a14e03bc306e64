/*
 * Reads the integer forms of the language script and turns colour and cursor numbers into Qt
 * values. Three name tables, each built once on first use with lower-cased keys, back the
 * identifier lookups. parseScriptInteger tries a plain number first, then each table in turn, and
 * "#" with hexadecimal last. colorFromNumber and cursorShapeFromNumber take the numbers these
 * produce, so the table values and the cases in the two switches must stay in step.
 */
#include "ValueIdentifiers.h"

#include "LanguageScript.h"

#include <QApplication>
#include <QHash>
#include <QPalette>

#include <limits>

namespace ov::i18n {

namespace {

using IdentTable = QHash<QString, int>;

// Lower-cases every name once here, so a lookup only has to lower-case the query. A name given
// twice keeps the value of its later item, since QHash::insert replaces.
IdentTable lowered(std::initializer_list<std::pair<const char *, int>> items)
{
    IdentTable t;
    for (const auto &[name, value] : items)
        t.insert(asciiLower(QString::fromLatin1(name)), value);
    return t;
}

// Flag bit of the system colours: a table entry kSys | n is a number whose low byte n
// colorFromNumber maps to a palette role. It is built through the unsigned literal so the top bit
// of the int can be set.
constexpr int kSys = static_cast<int>(0x80000000u);

const IdentTable &colorTable()
{
    // A function-local static: each table is built on its first call and shared after that. Plain
    // colours are written as 0x00BBGGRR, so clRed is 0x0000FF.
    static const IdentTable t = lowered({
        {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
        {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clLtGray", 0xC0C0C0},
        {"clDkGray", 0x808080}, {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0},
        {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
        {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
        {"clScrollBar", kSys | 0}, {"clBackground", kSys | 1}, {"clActiveCaption", kSys | 2},
        {"clInactiveCaption", kSys | 3}, {"clMenu", kSys | 4}, {"clWindow", kSys | 5},
        {"clWindowFrame", kSys | 6}, {"clMenuText", kSys | 7}, {"clWindowText", kSys | 8},
        {"clCaptionText", kSys | 9}, {"clActiveBorder", kSys | 10}, {"clInactiveBorder", kSys | 11},
        {"clAppWorkSpace", kSys | 12}, {"clHighlight", kSys | 13}, {"clHighlightText", kSys | 14},
        {"clBtnFace", kSys | 15}, {"clBtnShadow", kSys | 16}, {"clGrayText", kSys | 17},
        {"clBtnText", kSys | 18}, {"clInactiveCaptionText", kSys | 19}, {"clBtnHighlight", kSys | 20},
        {"cl3DDkShadow", kSys | 21}, {"cl3DLight", kSys | 22}, {"clInfoText", kSys | 23},
        {"clInfoBk", kSys | 24}, {"clHotLight", kSys | 26}, {"clGradientActiveCaption", kSys | 27},
        {"clGradientInactiveCaption", kSys | 28}, {"clMenuHighlight", kSys | 29},
        {"clMenuBar", kSys | 30},
    });
    return t;
}

const IdentTable &cursorTable()
{
    // Cursor values are 0 or negative. Each negative value here needs a case in
    // cursorShapeFromNumber, or it converts to no cursor.
    static const IdentTable t = lowered({
        {"crDefault", 0}, {"crNone", -1}, {"crArrow", -2}, {"crCross", -3}, {"crIBeam", -4},
        {"crSize", -22}, {"crSizeNESW", -6}, {"crSizeNS", -7}, {"crSizeNWSE", -8}, {"crSizeWE", -9},
        {"crUpArrow", -10}, {"crHourGlass", -11}, {"crDrag", -12}, {"crNoDrop", -13},
        {"crHSplit", -14}, {"crVSplit", -15}, {"crMultiDrag", -16}, {"crSQLWait", -17}, {"crNo", -18},
        {"crAppStart", -19}, {"crHelp", -20}, {"crHandPoint", -21}, {"crSizeAll", -22},
    });
    return t;
}

const IdentTable &charsetTable()
{
    static const IdentTable t = lowered({
        {"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}, {"SYMBOL_CHARSET", 2}, {"MAC_CHARSET", 77},
        {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129}, {"JOHAB_CHARSET", 130},
        {"GB2312_CHARSET", 134}, {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},
        {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163}, {"HEBREW_CHARSET", 177},
        {"ARABIC_CHARSET", 178}, {"BALTIC_CHARSET", 186}, {"RUSSIAN_CHARSET", 204},
        {"THAI_CHARSET", 222}, {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
    });
    return t;
}

// A miss gives nullopt rather than a default, so parseScriptInteger can fall through to the next
// form.
std::optional<int> lookup(const IdentTable &table, const QString &name)
{
    const auto it = table.constFind(asciiLower(name));
    if (it == table.cend())
        return std::nullopt;
    return it.value();
}

std::optional<int> parseHex(QStringView digits)
{
    // At most 8 digits, so the value fits in 32 bits. "$" or "#" with nothing after it gives
    // nullopt.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    bool ok = false;
    const uint v = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Values with the top bit set wrap to a negative int: "80000005" gives kSys | 5.
    return static_cast<int>(v);
}

std::optional<int> parseWholeNumber(const QString &text)
{
    QStringView s(text);
    bool negative = false;
    // One sign is allowed. "-" or "+" alone leaves nothing, and the empty test below refuses it.
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    if (s.isEmpty())
        return std::nullopt;
    std::optional<qint64> magnitude;
    if (s.front() == u'$') {
        if (auto h = parseHex(s.mid(1)))
            magnitude = static_cast<qint64>(static_cast<uint>(*h));
    } else if (s.size() > 2 && s.front() == u'0' && (s.at(1) == u'x' || s.at(1) == u'X')) {
        if (auto h = parseHex(s.mid(2)))
            magnitude = static_cast<qint64>(static_cast<uint>(*h));
    } else {
        // Only ASCII digits pass, so spaces, fractions and a second sign are refused before
        // toLongLong. A number too large for qint64 makes ok false and gives nullopt.
        for (QChar c : s) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
        bool ok = false;
        const qint64 v = s.toLongLong(&ok);
        if (ok)
            magnitude = v;
    }
    if (!magnitude)
        return std::nullopt;
    // The sign applies after the base is read, so "-$1" is -1.
    const qint64 v = negative ? -*magnitude : *magnitude;
    // Hexadecimal may name the full 32 bits (system colours); decimal stays in range.
    if (v > std::numeric_limits<quint32>::max() || v < std::numeric_limits<int>::min())
        return std::nullopt;
    // Values above the range of int keep their 32 bits: 4294967295 and -1 both end as -1 here.
    return static_cast<int>(static_cast<quint32>(v));
}

} // namespace

// Each lookup ignores case: "CLWINDOWTEXT" finds clWindowText.
std::optional<int> cursorIdentToInt(const QString &name) { return lookup(cursorTable(), name); }
std::optional<int> colorIdentToInt(const QString &name) { return lookup(colorTable(), name); }
std::optional<int> charsetIdentToInt(const QString &name) { return lookup(charsetTable(), name); }

// The table names have the cl, cr or _CHARSET shapes that no number has, so the number is tried
// first. "#FF0000" ends as 0xFF0000, which colorFromNumber reads as blue.
std::optional<int> parseScriptInteger(const QString &text)
{
    if (auto v = parseWholeNumber(text))
        return v;
    if (auto v = cursorIdentToInt(text))
        return v;
    if (auto v = colorIdentToInt(text))
        return v;
    if (auto v = charsetIdentToInt(text))
        return v;
    if (text.startsWith(u'#'))
        return parseHex(QStringView(text).mid(1));
    return std::nullopt;
}

// Example: clWindow is kSys | 5, so its top byte is 0x80 and its low byte is 5, which resolves to
// the palette's Base colour. 0x0000FF gives red 255, green 0, blue 0.
QColor colorFromNumber(int value)
{
    const auto u = static_cast<quint32>(value);
    if (u == 0x1FFFFFFFu || u == 0x20000000u)
        return {};
    if ((u & 0xFF000000u) == 0x80000000u) {
        const QPalette pal = QApplication::palette();
        // Only the low byte chooses the role. An index without a case, such as 25, gets the Window
        // colour.
        switch (u & 0xFFu) {
        case 4: case 5: case 30: return pal.color(QPalette::Base);
        case 7: case 8: case 18: return pal.color(QPalette::WindowText);
        case 2: case 13: case 29: case 27: return pal.color(QPalette::Highlight);
        case 9: case 14: return pal.color(QPalette::HighlightedText);
        case 15: case 1: case 12: case 3: case 28: case 0: return pal.color(QPalette::Button);
        case 16: return pal.color(QPalette::Dark);
        case 17: case 19: return pal.color(QPalette::Disabled, QPalette::Text);
        case 20: case 22: return pal.color(QPalette::Light);
        case 21: case 6: return pal.color(QPalette::Shadow);
        case 23: return pal.color(QPalette::ToolTipText);
        case 24: return pal.color(QPalette::ToolTipBase);
        case 26: return pal.color(QPalette::Link);
        default: return pal.color(QPalette::Window);
        }
    }
    // Any other top byte means no colour, for example 0x10000000.
    if ((u & 0xFF000000u) != 0)
        return {};
    // Red sits in the low byte and blue in the third.
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

std::optional<Qt::CursorShape> cursorShapeFromNumber(int value)
{
    // 0, the default cursor, and any number without a case, such as -5, give nullopt.
    switch (value) {
    case -1: return Qt::BlankCursor;
    case -2: return Qt::ArrowCursor;
    case -3: return Qt::CrossCursor;
    case -4: return Qt::IBeamCursor;
    case -6: return Qt::SizeBDiagCursor;
    case -7: return Qt::SizeVerCursor;
    case -8: return Qt::SizeFDiagCursor;
    case -9: return Qt::SizeHorCursor;
    case -10: return Qt::UpArrowCursor;
    case -11: case -17: return Qt::WaitCursor;
    case -12: case -16: return Qt::DragMoveCursor;
    case -13: case -18: return Qt::ForbiddenCursor;
    case -14: return Qt::SplitHCursor;
    case -15: return Qt::SplitVCursor;
    case -19: return Qt::BusyCursor;
    case -20: return Qt::WhatsThisCursor;
    case -21: return Qt::PointingHandCursor;
    case -22: return Qt::SizeAllCursor;
    default: return std::nullopt;
    }
}

} // namespace ov::i18n
