/*
 * Models the fixed part of the "Intern" tree as fourteen nodes with parent indexes and identifies
 * each by position through kind. Dynamic entries are appended and removed under node 11.
 * requestFor turns a selected node plus the current folders into an InternRequest for the window.
 */
#include "explorer/InternNodes.h"

#include "explorer/DynamicEntries.h"

namespace ov::explorer {

// A parent of -1 marks a top-level node; the others name their heading's index, so "AVI-Build" has
// 4, the index of "AVI".
InternNodes::InternNodes()
{
    // The designed tree; its texts stay German in every language.
    m_nodes = {{QStringLiteral("Orvisto 5.0"), -1}, {QStringLiteral("Ablage"), 0},     {QStringLiteral("Autosave"), 0},
               {QStringLiteral("Beide"), 0},        {QStringLiteral("AVI"), -1},       {QStringLiteral("AVI-Build"), 4},
               {QStringLiteral("AVI-Edit"), 4},     {QStringLiteral("History"), -1},   {QStringLiteral("Heute"), 7},
               {QStringLiteral("Gestern"), 7},      {QStringLiteral("Datum..."), 7},   {QStringLiteral("Eigene"), -1},
               {QStringLiteral("Auswahl..."), 11},  {QStringLiteral("Neu..."), 11}};
}

InternKind InternNodes::kind(int index) const
{
    // Lines up with the order of the nodes built in the constructor.
    static const InternKind fixed[kFixedCount] = {
        InternKind::Heading, InternKind::Storage,  InternKind::Autosave,   InternKind::Both,    InternKind::Heading,
        InternKind::AviBuild, InternKind::AviEdit,  InternKind::Heading,    InternKind::Today,   InternKind::Yesterday,
        InternKind::DateSearch, InternKind::Heading, InternKind::Choice,    InternKind::NewEntry};
    // An index out of range counts as a heading, so requestFor answers Nothing for it.
    if (index < 0 || index >= count())
        return InternKind::Heading;
    return index < kFixedCount ? fixed[index] : InternKind::Entry;
}

QStringList InternNodes::texts() const
{
    QStringList out;
    for (const Node &n : m_nodes)
        out << n.text;
    return out;
}

int InternNodes::appendEntry(const QString &name)
{
    // The name is checked against every node's text, fixed ones too, so no entry can copy a fixed
    // caption; the stored name is trimmed.
    if (DynamicEntries::checkName(name, texts()) != DynamicEntries::NameCheck::Fine)
        return -1;
    m_nodes.push_back({name.trimmed(), kOwnRoot});
    return count() - 1;
}

int InternNodes::removeEntry(const QString &name)
{
    // The search starts past the fixed nodes, so none of them can be removed; entries after the
    // removed one move down by one index.
    for (int i = kFixedCount; i < count(); ++i)
        if (QString::compare(m_nodes[size_t(i)].text, name.trimmed(), Qt::CaseInsensitive) == 0) {
            m_nodes.erase(m_nodes.begin() + i);
            return i;
        }
    return -1;
}

InternRequest InternNodes::requestFor(int index, const InternFolders &f, const std::optional<QString> &entryFolder) const
{
    using A = InternRequest::Action;
    InternRequest r;
    // Fills r as a listing; a case that never calls it leaves the list fields at their defaults.
    auto list = [&r](QStringList folders, ListingFilter filter, ListingDay day = ListingDay::Any) {
        r.action = A::List;
        r.folders = std::move(folders);
        r.filter = filter;
        r.day = day;
    };
    switch (kind(index)) {
    case InternKind::Heading: break;
    case InternKind::Storage:
        // An unset storage folder is reported instead of listing an empty path.
        if (f.outDir.isEmpty())
            r.action = A::NoStorageFolder;
        else
            list({f.outDir}, ListingFilter::Graphics);
        break;
    case InternKind::Autosave: list({f.autosave}, ListingFilter::AutosaveScans); break;
    case InternKind::Both: list({f.autosave, f.outDir}, ListingFilter::Graphics); break;
    case InternKind::Today: list({f.autosave, f.outDir}, ListingFilter::Graphics, ListingDay::Today); break;
    case InternKind::Yesterday: list({f.autosave, f.outDir}, ListingFilter::Graphics, ListingDay::Yesterday); break;
    case InternKind::AviBuild: list({f.aviBuild}, ListingFilter::Bitmaps); break;
    case InternKind::AviEdit: list({f.aviEdit}, ListingFilter::Bitmaps); break;
    case InternKind::DateSearch: r.action = A::DateSearch; break;
    case InternKind::Choice: r.action = A::AskFolder; break;
    case InternKind::NewEntry: r.action = A::NewEntry; break;
    case InternKind::Entry:
        if (!entryFolder)
            r.action = A::EntryMissing;
        else if (entryFolder->trimmed().isEmpty())
            r.action = A::EntryEmpty; // listing "" would list the root folder
        else
            list({*entryFolder}, ListingFilter::Graphics);
        break;
    }
    return r;
}

} // namespace ov::explorer
