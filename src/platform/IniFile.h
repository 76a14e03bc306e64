#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ov::platform {

// A profile file of sections and "key=value" lines with the Windows profile rules, as OV5.ini
// has always been written: sections and keys without regard to case, the value the rest of the
// line after the first "=" with blanks trimmed (";" starts a comment only at the start of a
// line), the first of two equal keys or sections counts. Every line is kept byte for byte with
// its own line ending, so a change rewrites one line and nothing else: comments, blank lines,
// the order of the keys and lines we cannot read survive.
class IniFile
{
public:
    // Bounds for a file nobody should have to wait for.
    static constexpr qint64 kMaxFileBytes = 1 << 20;
    static constexpr int kMaxLineBytes = 64 * 1024;

    IniFile() = default;

    // Reads the bytes of a file. What cannot be read (a line with a NUL byte or invalid UTF-8,
    // an endless line, anything beyond kMaxFileBytes) is skipped and named in problem(); a file
    // read that way is not written back, as a rewrite could lose what was skipped.
    static IniFile parse(const QByteArray &bytes);
    // Loads a regular file; a missing file is an empty one (true). False with a message when
    // the file cannot be read at all. A damaged file loads as far as it reads (true) and says
    // so in problem().
    bool load(const QString &path, QString *error);

    // Empty when the whole file was read. Otherwise one message for all that was skipped.
    const QString &problem() const { return m_problem; }
    bool writable() const { return m_writable; }

    // The keys of a section in file order, each once, as the file spells them.
    QStringList keys(const QString &section) const;
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback) const
    {
        return value(section, key).value_or(fallback);
    }
    bool contains(const QString &section, const QString &key) const { return value(section, key).has_value(); }

    // Changes the value of the key's line, or adds one line after the section's last key (the
    // section is added at the end of the file when missing). Refused (false) when the key or
    // the value cannot be written as one line; see keyProblem().
    bool setValue(const QString &section, const QString &key, const QString &value);
    // Removes the key's line (the first one, the one that counts). False when absent.
    bool removeKey(const QString &section, const QString &key);

    // Why a name cannot be a key: empty after trimming, holds "=" or a line break, or starts
    // with "[" or ";" (it would read back as something else). Empty when it can.
    static QString keyProblem(const QString &key);

    QByteArray bytes() const;
    // Writes through a temporary file renamed into place. Refused for a file read with problems.
    bool save(const QString &path, QString *error) const;

private:
    struct Line
    {
        QByteArray raw;    // the line with its line ending, exactly as read
        int section = -1;  // index of the section it belongs to (-1: before any section)
        enum Kind { Other, Header, Entry } kind = Other;
        QString name;      // header: the section name; entry: the key (both trimmed)
        QString value;     // entry: the value, trimmed
    };
    struct Section
    {
        QString name;
        bool counts = true; // false for a second section of the same name
    };

    int findSection(const QString &name) const;
    int findEntry(const QString &section, const QString &key) const;
    QByteArray lineEnding() const;
    void addProblem(const QString &text);

    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    QString m_problem;
    bool m_writable = true;
};

} // namespace ov::platform
