#pragma once

#include <QRegularExpression>
#include <QString>

namespace ov::output {

// True for a host name of dot-separated labels (letters, digits, inner hyphens), which is
// safe in a URL and in EHLO. Inline: the SMTP module has its own copy of the check.
inline bool isSmtpHostToken(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return pattern.match(text).hasMatch();
}

} // namespace ov::output
