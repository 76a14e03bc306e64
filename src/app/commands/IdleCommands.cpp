/*
 * Works out which command groups a document snapshot allows. Each time the thread's dispatcher is
 * about to block, it enables or disables the grouped actions to match and then runs the optional
 * extra callback. groupsOf sorts command-set entries into the groups and leaves Always entries
 * out, so they are never touched.
 */
#include "app/commands/IdleCommands.h"

#include "app/commands/CommandSet.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QThread>

namespace ov::app {

CommandStates idleCommandStates(const IdleSnapshot &s)
{
    CommandStates c;
    // With no picture every group stays false, so all grouped actions are disabled.
    if (!s.hasPicture)
        return c;
    c.file = true;
    c.view = true;
    c.edit = c.cursor = s.plainBitmap;
    // The comparison is exact and case-sensitive, so only a panel reading jpg enables the JPEG
    // group.
    c.jpgScale = s.formatPanel == QLatin1String("jpg");
    return c;
}

TIdleCommands::TIdleCommands(Groups groups, std::function<IdleSnapshot()> snapshot, QObject *parent)
    : QObject(parent)
    , m_groups(std::move(groups))
    , m_snapshot(std::move(snapshot))
{
    // aboutToBlock fires whenever the loop has nothing left to process; without a dispatcher for
    // this thread no pass runs by itself.
    if (auto *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TIdleCommands::run);
}

TIdleCommands::Groups TIdleCommands::groupsOf(const std::vector<const CommandSet *> &sets)
{
    Groups g;
    for (const CommandSet *set : sets) {
        for (const CommandSet::Entry &e : set->entries()) {
            switch (e.group) {
            case CommandGroup::Always:
                break;
            case CommandGroup::File:
                g.file.push_back(e.action);
                break;
            case CommandGroup::Edit:
                g.edit.push_back(e.action);
                break;
            case CommandGroup::Cursor:
                g.cursor.push_back(e.action);
                break;
            case CommandGroup::View:
                g.view.push_back(e.action);
                break;
            case CommandGroup::JpgScale:
                g.jpgScale.push_back(e.action);
                break;
            }
        }
    }
    return g;
}

void TIdleCommands::apply(const std::vector<QAction *> &actions, bool enabled)
{
    for (QAction *a : actions)
        if (a->isEnabled() != enabled) {
            a->setEnabled(enabled);
            // Counts only real changes, so changes() stays put across passes where nothing
            // differed.
            ++m_changes;
        }
}

void TIdleCommands::run()
{
    if (m_running)
        return; // a pass that ends in a nested loop must not start another one
    m_running = true;
    const CommandStates c = idleCommandStates(m_snapshot());
    apply(m_groups.file, c.file);
    apply(m_groups.edit, c.edit);
    apply(m_groups.cursor, c.cursor);
    apply(m_groups.view, c.view);
    apply(m_groups.jpgScale, c.jpgScale);
    if (alsoOnIdle)
        alsoOnIdle();
    m_running = false;
}

} // namespace ov::app
