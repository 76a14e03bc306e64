#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAction;

namespace ov::app {

class CommandSet;

// What the idle pass looks at: only state the program holds, never a file, printer or
// clipboard round trip.
struct IdleSnapshot
{
    bool hasPicture = false;
    bool plainBitmap = false;    // a bitmap, not a JPEG, GIF, metafile, icon or other class
    QString formatPanel;         // status panel 6
};

// Which command groups are enabled for a snapshot.
struct CommandStates
{
    bool file = false;   // copy, save as, cut, fast save, print
    bool edit = false;   // the pixel operations and annotations: plain bitmaps only
    bool cursor = false; // inserting pointer pictures: plain bitmaps only
    bool view = false;   // fit, centre, stretch, focus, transparency, grid
    bool jpgScale = false;
    bool operator==(const CommandStates &) const = default;
};
CommandStates idleCommandStates(const IdleSnapshot &snapshot);

// Enables the main window's command groups each time the event loop has run dry. An action
// is touched only when its state differs, so a pass costs nothing when nothing changed.
class TIdleCommands : public QObject
{
    Q_OBJECT
public:
    struct Groups
    {
        std::vector<QAction *> file, edit, cursor, view, jpgScale;
    };
    TIdleCommands(Groups groups, std::function<IdleSnapshot()> snapshot, QObject *parent);

    // Further work of the pass (status panel defaults, checks of the option switches).
    std::function<void()> alsoOnIdle;

    // The groups of every command the sets offer.
    static Groups groupsOf(const std::vector<const CommandSet *> &sets);

    void run();
    // Number of actions whose state the passes changed.
    int changes() const { return m_changes; }

private:
    void apply(const std::vector<QAction *> &actions, bool enabled);

    Groups m_groups;
    std::function<IdleSnapshot()> m_snapshot;
    int m_changes = 0;
    bool m_running = false;
};

} // namespace ov::app
