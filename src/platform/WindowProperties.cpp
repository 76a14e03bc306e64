#include "platform/WindowProperties.h"

namespace ov::platform {

namespace {

QString withoutControls(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            c = QLatin1Char(' ');
    return text;
}

QByteArray upToNul(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

} // namespace

std::optional<QString> decodeWindowClass(const PropertyValue &value, const TextAtoms &atoms)
{
    if (value.format != 8 || value.type != atoms.string)
        return std::nullopt;
    const QByteArray bytes = value.bytes.left(kPropertyReadLimit);
    const qsizetype first = bytes.indexOf('\0');
    if (first < 0)
        return std::nullopt; // only the instance half
    const QByteArray cls = upToNul(bytes.mid(first + 1));
    if (cls.isEmpty())
        return std::nullopt;
    return withoutControls(QString::fromLatin1(cls));
}

std::optional<QString> decodeWindowTitle(const PropertyValue &value, const TextAtoms &atoms)
{
    if (value.format != 8 || value.type == 0)
        return std::nullopt;
    const QByteArray bytes = upToNul(value.bytes.left(kPropertyReadLimit));
    QString text;
    if (atoms.utf8String != 0 && value.type == atoms.utf8String) {
        text = QString::fromUtf8(bytes); // invalid sequences become U+FFFD
    } else if (value.type == atoms.string) {
        text = QString::fromLatin1(bytes);
    } else if (atoms.compoundText != 0 && value.type == atoms.compoundText) {
        // Compound text starts as Latin-1; switching character sets we do not follow.
        if (bytes.contains('\x1b') || bytes.contains('\x9b'))
            return std::nullopt;
        text = QString::fromLatin1(bytes);
    } else {
        return std::nullopt;
    }
    if (text.isEmpty())
        return std::nullopt;
    return withoutControls(text);
}

QString cutCharacters(const QString &text, int maxChars)
{
    int chars = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (chars == maxChars)
            return text.left(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++chars;
    }
    return text;
}

} // namespace ov::platform
