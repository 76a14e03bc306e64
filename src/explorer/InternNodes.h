#pragma once

#include "explorer/FolderListing.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ov::explorer {

// What a node of the "Intern" tree stands for. The fixed nodes are told apart by their
// place, not by their text, so a translated caption never turns one into another.
enum class InternKind {
    Heading,    // "Orvisto 5.0", "AVI", "History", "Eigene": nothing to list
    Storage,    // "Ablage": the automatic-file folder
    Autosave,   // the fast-save folder
    Both,       // both folders
    AviBuild,   // the recorder's frame folder
    AviEdit,    // the AVI copy folder
    Today,      // both folders, last written today
    Yesterday,  // both folders, last written yesterday
    DateSearch, // the date search, then its matches
    Choice,     // "Auswahl...": a folder chosen at the click
    NewEntry,   // "Neu...": a new dynamic entry
    Entry,      // a dynamic entry: the pictures of its folder
};

// The folders the fixed listings read, as the options name them at the moment of the click.
struct InternFolders
{
    QString outDir, autosave, aviBuild, aviEdit;
};

// What selecting a node asks for: a listing of folders, or a step the window takes first.
struct InternRequest
{
    enum class Action { Nothing, List, NoStorageFolder, AskFolder, DateSearch, NewEntry, EntryMissing, EntryEmpty };
    Action action = Action::Nothing;
    QStringList folders;
    ListingFilter filter = ListingFilter::Graphics;
    ListingDay day = ListingDay::Any;
};

// The "Intern" tree: fourteen fixed nodes (index 0 to 13) with their German texts, followed by
// the dynamic entries below node 11, so the indexes of the fixed nodes never shift.
class InternNodes
{
public:
    static constexpr int kFixedCount = 14;
    static constexpr int kOwnRoot = 11;
    static constexpr int kDateSearch = 10;
    static constexpr int kChoice = 12;
    static constexpr int kNewEntry = 13;

    InternNodes();

    int count() const { return int(m_nodes.size()); }
    QString text(int index) const { return m_nodes.at(size_t(index)).text; }
    int parent(int index) const { return m_nodes.at(size_t(index)).parent; }
    InternKind kind(int index) const;
    QStringList texts() const;
    int entryCount() const { return count() - kFixedCount; }

    // Appends a dynamic entry unless its name is taken by any node (without regard to case,
    // as the file's keys are compared) or cannot be a key. Returns the new index or -1.
    int appendEntry(const QString &name);
    // Removes the entry with that name (without regard to case). Returns its old index or -1.
    int removeEntry(const QString &name);

    // The request for a node; entryFolder is the entry's folder from the file, nullopt when
    // the key is gone, "" when no folder was ever chosen.
    InternRequest requestFor(int index, const InternFolders &folders, const std::optional<QString> &entryFolder = {}) const;

private:
    struct Node
    {
        QString text;
        int parent;
    };
    std::vector<Node> m_nodes;
};

} // namespace ov::explorer
