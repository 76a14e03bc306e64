#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ov::platform {

// Texts of freedesktop desktop entries and of mimeapps.list.

// A value as a desktop entry stores it: backslashes doubled, line breaks and tabs escaped,
// a leading space kept as \s.
QString desktopEntryValue(const QString &text);

// One argument of an Exec key, before desktopEntryValue(): in double quotes with " ` $ \
// escaped by a backslash, and % doubled so that it is no field code.
QString execArgument(const QString &argument);

// The Exec value of a program with field codes or plain arguments after it, ready to write
// after "Exec=": execArgument(program) then the rest, escaped as a value.
QString execLine(const QString &program, const QString &rest = {});

// The lines of a mimeapps.list, kept as they are except the ones changed through it.
class MimeAppsList
{
public:
    explicit MimeAppsList(const QByteArray &text = {});

    // The desktop entries listed for a MIME type in a group ("Added Associations").
    QStringList entries(const QString &group, const QString &mimeType) const;
    // Rewrites that one line; an empty list removes it. A missing line goes to the end of its
    // group; a missing group to the end of the file.
    void setEntries(const QString &group, const QString &mimeType, const QStringList &entries);

    QByteArray text() const;

private:
    // Index range [begin, end) of the group's lines after its header; begin = -1 when missing.
    void findGroup(const QString &group, int *begin, int *end) const;
    int findKey(int begin, int end, const QString &key) const;

    QStringList m_lines;
};

} // namespace ov::platform
