#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ov::i18n {

// One "name=value" entry of a section, split and unquoted once when the script is read.
struct ScriptEntry
{
    QString name;             // as written (message keys compare with exact case)
    QString value;            // quotes removed, "\n" turned into line breaks
    QStringList lowerPath;    // name lower-cased and split at the dots (property paths)
};

// All entries of one language, in file order, with every occurrence of the section merged.
struct ScriptSection
{
    std::vector<ScriptEntry> entries;
    QHash<QString, qsizetype> firstIndexOfName; // first entry of each name: GetText answers it
};

// The parsed language script (Templates/Languages.lng). Immutable once read, so every window's
// translator shares one copy; a translation pass only looks up its section.
class LanguageScript
{
public:
    static std::shared_ptr<const LanguageScript> empty();
    static std::shared_ptr<const LanguageScript> fromLines(const QStringList &lines);
    static std::shared_ptr<const LanguageScript> fromBytes(const QByteArray &cp1252Text);
    // Reads a file; a missing or unreadable file gives the empty script.
    static std::shared_ptr<const LanguageScript> load(const QString &fileName);

    const QStringList &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // The section whose name equals lowerName (already lower-cased); nullptr when absent.
    const ScriptSection *section(const QString &lowerName) const;
    // True when some line equals text exactly apart from ASCII letter case (no trimming).
    bool hasLine(const QString &text) const;
    QStringList sectionNames() const { return m_sections.keys(); }

    // The entry rules, exposed for tests and for code that reads single lines.
    static QString trimmed(const QString &text);
    static bool splitEntry(const QString &trimmedLine, ScriptEntry &entry);

private:
    explicit LanguageScript(QStringList lines);

    QStringList m_lines;
    QHash<QString, ScriptSection> m_sections;
};

using ScriptPtr = std::shared_ptr<const LanguageScript>;

// ASCII-only lower-casing: section and component names compare this way.
QString asciiLower(const QString &text);

} // namespace ov::i18n
