/*
 * Keeps the main window's dock panels in order. Explorer windows may dock on the left or right
 * side, or only float while the magnetic mode is on; the text-output pane docks at the bottom, and
 * a panel is sized when its first window arrives. Each side panel is saved as a width plus a
 * top-to-bottom list of class names, heights and visibility through encodeDockPanel, and read back
 * through decodeDockPanel. While applyPanelLayout runs, m_restoring is raised so its own docking
 * does not reset sizes. Each explorer's placement is then stored through the ControlPlacement
 * functions via a DockFormPlacement adapter, with the two side panels as dock sites.
 */
#include "app/workspace/DockPanels.h"

#include "app/dialogs/BaseDockForm.h"
#include "app/workspace/ControlPlacement.h"
#include "app/options/Options.h"
#include "app/workspace/WindowPlacement.h"

#include "platform/Registry.h"

#include <QLoggingCategory>
#include <QMainWindow>
#include <QScopedValueRollback>

#include <algorithm>

namespace ov::app {

namespace {

Q_LOGGING_CATEGORY(lcDock, "orvisto.dock")

using ov::platform::Hive;
using ov::platform::RegKey;
using ov::platform::Registry;

// Any area other than left maps to the right panel's name. The name is also the registry subkey
// that holds the panel's stored layout.
QString panelName(int area)
{
    return area == Qt::LeftDockWidgetArea ? QStringLiteral("LeftDockPanel") : QStringLiteral("RightDockPanel");
}

// The explorers' dock sites: the left panel (0) and the right panel (1).
std::vector<DockSite> explorerSites(const TDockPanels &panels)
{
    // Site ids are the Qt area values themselves, which DockFormPlacement::dockSite reports and
    // dockInto casts back, so 0 stays free for floating; an empty panel reports a 0x0 size.
    return {{quintptr(Qt::LeftDockWidgetArea), QSize(panels.panelWidth(Qt::LeftDockWidgetArea), panels.panelHeight(Qt::LeftDockWidgetArea))},
            {quintptr(Qt::RightDockWidgetArea), QSize(panels.panelWidth(Qt::RightDockWidgetArea), panels.panelHeight(Qt::RightDockWidgetArea))}};
}

// A dock window as a stored control: on the screen while it floats, in its panel while
// docked, where only the panel's layout decides its place.
class DockFormPlacement : public IPlacedControl
{
public:
    DockFormPlacement(QMainWindow *main, TBaseDockForm *form) : m_main(main), m_form(form) {}
    QRect bounds() const override { return m_form->geometry(); }
    void setBounds(const QRect &bounds) override
    {
        // Docked geometry belongs to the main window's layout, so a stored rectangle is applied
        // only to a floating form and ignored otherwise.
        if (m_form->isFloating())
            m_form->setGeometry(bounds);
    }
    QSize undockSize() const override { return m_form->undockSize(); }
    bool restoresUndockSize() const override { return true; }
    void setUndockSize(const QSize &size) override { m_form->setUndockSize(size); }
    quintptr dockSite() const override
    {
        // The ids match those built by explorerSites: 0 for a floating form, the Qt area for a
        // docked one.
        return m_form->isFloating() ? 0 : quintptr(m_main->dockWidgetArea(m_form));
    }
    bool isTopLevelWindow() const override { return true; }
    QRect clientScreenRect() const override { return QRect(m_form->mapToGlobal(QPoint(0, 0)), m_form->size()); }
    void floatAt(const QRect &screenRect) override
    {
        // The form is floated before its geometry is set, because setBounds ignores a rectangle
        // while the form is docked.
        m_form->setFloating(true);
        m_form->setGeometry(screenRect);
    }
    void dockInto(quintptr site) override
    {
        // addDockWidget places the form in that area's vertical column with the windows already
        // there, and setFloating(false) then makes sure it sits in the panel.
        m_main->addDockWidget(static_cast<Qt::DockWidgetArea>(site), m_form, Qt::Vertical);
        m_form->setFloating(false);
    }

private:
    QMainWindow *m_main;
    TBaseDockForm *m_form;
};

} // namespace

// Parented to the main window, so this object lives as long as the window whose docks it manages.
TDockPanels::TDockPanels(QMainWindow *mainWindow, Services services)
    : QObject(mainWindow)
    , m_main(mainWindow)
    , m_services(std::move(services))
{
    // Windows stack in a panel, never as tabs.
    m_main->setDockOptions(QMainWindow::AnimatedDocks);
}

// A text-output form becomes the single m_textOutput, so a later one replaces it, and is limited
// to the bottom area. Any other role is appended to the explorers.
void TDockPanels::addDockWindow(TBaseDockForm *form, Role role)
{
    if (role == Role::TextOutput) {
        m_textOutput = form;
        form->setAllowedAreas(Qt::BottomDockWidgetArea);
    } else {
        m_explorers.push_back(form);
    }
    // Only a real docking counts. The area is recorded in m_lastArea for the undock trace, and
    // windowDocked sizes the panel.
    connect(form, &QDockWidget::dockLocationChanged, this, [this, form](Qt::DockWidgetArea area) {
        if (!form->isFloating() && area != Qt::NoDockWidgetArea) {
            m_lastArea.insert(form, area);
            windowDocked(form, area);
        }
    });
    connect(form, &QDockWidget::topLevelChanged, this, [this, form](bool floating) {
        // The last window leaving a panel lets it shrink to nothing (the main window does
        // that by itself); the trace says so.
        const int area = m_lastArea.value(form, Qt::NoDockWidgetArea);
        if (floating && area != Qt::NoDockWidgetArea && dockedIn(area).empty())
            qCDebug(lcDock).noquote() << QStringLiteral("%1 (jetzt leer) OnUnDock: %2")
                                              .arg(area == Qt::BottomDockWidgetArea ? QStringLiteral("BottomDockPanel")
                                                                                    : panelName(area),
                                                   form->objectName());
    });
    // Runs for each added window, so a new explorer gets the allowed areas that match the current
    // magnetic mode.
    updateDockRules();
    // The text output lives in the bottom panel from the start; explorers begin floating.
    if (role == Role::TextOutput && m_main->dockWidgetArea(form) != Qt::BottomDockWidgetArea)
        m_main->addDockWidget(Qt::BottomDockWidgetArea, form);
}

// Collects the shown, non-floating forms of one area, explorers and text output alike, sorted by
// their y coordinate so the result runs top to bottom.
std::vector<TBaseDockForm *> TDockPanels::dockedIn(int area) const
{
    std::vector<TBaseDockForm *> out;
    std::vector<TBaseDockForm *> all = m_explorers;
    if (m_textOutput)
        all.push_back(m_textOutput);
    for (TBaseDockForm *f : all)
        if (!f->isFloating() && !f->isHidden() && m_main->dockWidgetArea(f) == area)
            out.push_back(f);
    std::sort(out.begin(), out.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    return out;
}

int TDockPanels::panelWidth(int area) const
{
    const auto docked = dockedIn(area);
    // A vertical stack shares one width, so the topmost window gives the panel's width; an empty
    // panel is 0 wide.
    return docked.empty() ? 0 : docked.front()->width();
}

int TDockPanels::panelHeight(int area) const
{
    // Sum of the docked windows' heights; 0 when the panel is empty.
    int h = 0;
    for (QWidget *w : dockedIn(area))
        h += w->height();
    return h;
}

void TDockPanels::windowDocked(TBaseDockForm *form, int area)
{
    if (m_restoring)
        return; // the stored layout brings its own sizes
    // An empty panel takes no room; the first window gives it its working size.
    const bool first = dockedIn(area).size() <= 1;
    if (area == Qt::BottomDockWidgetArea) {
        if (first)
            m_main->resizeDocks({form}, {kBottomPanelHeight}, Qt::Vertical);
        // Emitted on every bottom docking, the first or not.
        emit textOutputDocked();
        return;
    }
    if (first)
        m_main->resizeDocks({form}, {kSidePanelWidth}, Qt::Horizontal);
    qCDebug(lcDock).noquote() << QStringLiteral("%1 OnDockDrop: %2").arg(panelName(area), form->objectName());
    // A window docked by hand leaves the magnetic mode.
    if (m_services.magneticMode && m_services.magneticMode() && m_services.magneticOff)
        m_services.magneticOff();
}

void TDockPanels::updateDockRules()
{
    // With the mode on, explorers get no allowed area and can only float; otherwise they get both
    // side areas. The text output's bottom-only rule from addDockWindow is left alone.
    const bool magnetic = m_services.magneticMode && m_services.magneticMode();
    for (TBaseDockForm *f : m_explorers)
        f->setAllowedAreas(magnetic ? Qt::NoDockWidgetArea : (Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea));
}

DockPanelLayout TDockPanels::panelLayout(int area) const
{
    DockPanelLayout layout;
    layout.width = panelWidth(area);
    // Hidden windows are already skipped by dockedIn, so every entry is written as visible; the
    // text output is filtered out so that only explorers are listed.
    for (TBaseDockForm *f : dockedIn(area))
        if (f != m_textOutput)
            layout.windows.push_back({f->ClassName(), f->height(), true});
    return layout;
}

void TDockPanels::applyPanelLayout(int area, const DockPanelLayout &layout)
{
    QList<QDockWidget *> docks;
    QList<int> heights;
    // m_restoring stays true until the function returns, so any docking handler that runs during
    // this call skips windowDocked and does not resize the panel to default sizes.
    const QScopedValueRollback restoring(m_restoring, true);
    for (const DockedWindow &w : layout.windows) {
        auto it = std::find_if(m_explorers.begin(), m_explorers.end(),
                               [&](TBaseDockForm *f) { return f->ClassName() == w.className; });
        // Entries are matched by ClassName. Unknown names and repeats are dropped, so docks and
        // heights always stay paired one to one.
        if (it == m_explorers.end() || docks.contains(*it))
            continue; // a window this program no longer has, or listed twice
        m_main->addDockWidget(static_cast<Qt::DockWidgetArea>(area), *it, Qt::Vertical);
        (*it)->setFloating(false);
        (*it)->setVisible(w.visible);
        docks.append(*it);
        // A zero, negative or tiny stored height is raised to 20 px, so each restored window keeps
        // some room.
        heights.append(std::max(w.height, 20));
    }
    if (docks.isEmpty())
        return;
    // The vertical call sets each window's height in the column; the horizontal one, applied to
    // the first window only, sets the width that all of the panel's windows share.
    m_main->resizeDocks(docks, heights, Qt::Vertical);
    m_main->resizeDocks({docks.front()}, {std::max(layout.width, 20)}, Qt::Horizontal);
}

void TDockPanels::SaveDockPanel(Registry &registry, int area) const
{
    // If the key cannot be opened, nothing is written. An empty panel still writes a layout with
    // width 0 and no windows.
    if (const auto key = RegKey::open(registry, Hive::CurrentUser, guiSubKey(panelName(area)), true))
        key->writeBinary(QStringLiteral("DataStream"), encodeDockPanel(panelLayout(area)));
}

void TDockPanels::RestoreDockPanel(Registry &registry, int area)
{
    const auto key = RegKey::open(registry, Hive::CurrentUser, guiSubKey(panelName(area)), false);
    if (!key)
        return;
    const auto bytes = key->readBinary(QStringLiteral("DataStream"));
    // A missing key or value, an empty value, or a stream that decodeDockPanel rejects each leave
    // the panel as it is.
    if (!bytes || bytes->isEmpty())
        return;
    if (const auto layout = decodeDockPanel(*bytes))
        applyPanelLayout(area, *layout);
}

void TDockPanels::RestoreDockLayout(Registry &registry, bool fileExplorerOn)
{
    RestoreDockPanel(registry, Qt::LeftDockWidgetArea);
    RestoreDockPanel(registry, Qt::RightDockWidgetArea);
    // The site sizes are read after both panels are restored, so placements see the panels as the
    // stored layouts left them.
    const auto sites = explorerSites(*this);
    for (TBaseDockForm *f : m_explorers) {
        DockFormPlacement placement(m_main, f);
        // Each explorer's placement lives in a subkey named after its ClassName.
        RestoreControlPlacement(RegKey(registry, Hive::CurrentUser, guiSubKey(f->ClassName())), placement, sites);
    }
    // Hiding comes after the placement, so each explorer's position is still restored, only not
    // shown.
    if (!fileExplorerOn)
        for (TBaseDockForm *f : m_explorers)
            f->hide();
}

void TDockPanels::SaveDockLayout(Registry &registry) const
{
    // Same order as RestoreDockLayout: the panels first, then each explorer's placement, with the
    // current panels as sites.
    SaveDockPanel(registry, Qt::LeftDockWidgetArea);
    SaveDockPanel(registry, Qt::RightDockWidgetArea);
    const auto sites = explorerSites(*this);
    for (TBaseDockForm *f : m_explorers) {
        const DockFormPlacement placement(m_main, f);
        SaveControlPlacement(RegKey(registry, Hive::CurrentUser, guiSubKey(f->ClassName())), placement, sites);
    }
}

// Linear search by ClassName. The first match wins, and nullptr means there is no such explorer.
TBaseDockForm *TDockPanels::explorer(const QString &className) const
{
    for (TBaseDockForm *f : m_explorers)
        if (f->ClassName() == className)
            return f;
    return nullptr;
}

bool TDockPanels::snapMagnetic(const QRect &mainFrame, bool equalHeights)
{
    TBaseDockForm *dir = explorer(QStringLiteral("TDirBDForm"));
    TBaseDockForm *nav = explorer(QStringLiteral("TNavBDForm"));
    if (!dir || !nav || !dir->isVisible() || !nav->isVisible() || !dir->isFloating() || !nav->isFloating())
        return false;
    // Frame sizes: what the window manager adds around each window.
    auto placeFrame = [](QWidget *w, const QRect &frame) {
        // extra is the window manager's frame, i.e. frameGeometry minus geometry. move takes the
        // outer top-left, while resize takes the inner size, so the frame is subtracted and the
        // result is kept at least 1 px.
        const QSize extra = w->frameGeometry().size() - w->geometry().size();
        w->move(frame.topLeft());
        w->resize(std::max(1, frame.width() - extra.width()), std::max(1, frame.height() - extra.height()));
    };
    const int dirWidth = dir->frameGeometry().width();
    const int navWidth = nav->frameGeometry().width();
    // Example: a main frame 800 px high gives 400 and 400 with equal heights; otherwise a
    // directory explorer 300 px high leaves 500 px for the file explorer below it.
    const int dirHeight = equalHeights ? mainFrame.height() / 2 : dir->frameGeometry().height();
    const int navHeight = equalHeights ? mainFrame.height() / 2 : mainFrame.height() - dirHeight;
    // Each explorer keeps its own outer width, with its right edge on the main frame's left edge.
    placeFrame(dir, QRect(mainFrame.left() - dirWidth, mainFrame.top(), dirWidth, dirHeight));
    placeFrame(nav, QRect(mainFrame.left() - navWidth, mainFrame.top() + dirHeight, navWidth, navHeight));
    return true;
}

void TDockPanels::setToolWindowsVisible(bool show, bool fileExplorerOn)
{
    // Docked windows go and come with the main window itself.
    for (TBaseDockForm *f : m_explorers)
        if (f->isFloating())
            f->setVisible(show && fileExplorerOn);
    if (m_textOutput && m_textOutput->isFloating())
        m_textOutput->setVisible(show);
}

} // namespace ov::app
