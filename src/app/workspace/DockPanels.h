#pragma once

#include "app/workspace/DockLayoutStream.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <vector>

class QMainWindow;
class QDockWidget;

namespace ov::platform {
class Registry;
}

namespace ov::app {

class TBaseDockForm;

// The main window's three dock panels: left and right take the explorer windows, the bottom
// one the text-output pane. A panel takes no room while empty; the first window dropped on
// it gives it its working size. Each side panel's contents are stored as `DataStream`.
class TDockPanels : public QObject
{
    Q_OBJECT
public:
    enum class Role { Explorer, TextOutput };
    struct Services
    {
        std::function<bool()> magneticMode; // explorers follow the main window: no docking
        std::function<void()> magneticOff;
    };

    static constexpr int kSidePanelWidth = 169;
    static constexpr int kBottomPanelHeight = 65;

    TDockPanels(QMainWindow *mainWindow, Services services);

    void addDockWindow(TBaseDockForm *form, Role role);
    const std::vector<TBaseDockForm *> &explorers() const { return m_explorers; }
    TBaseDockForm *textOutput() const { return m_textOutput; }

    // The docked explorers of a side panel, top to bottom, with the panel's width.
    DockPanelLayout panelLayout(int area) const;
    // Docks the recorded windows that exist into the panel in their order and sizes.
    void applyPanelLayout(int area, const DockPanelLayout &layout);
    int panelWidth(int area) const;
    int panelHeight(int area) const;

    void SaveDockPanel(ov::platform::Registry &registry, int area) const;
    void RestoreDockPanel(ov::platform::Registry &registry, int area);
    // Start: both side panels, then the explorers' own placement; without the file explorer
    // option the explorers are hidden.
    void RestoreDockLayout(ov::platform::Registry &registry, bool fileExplorerOn);
    // Close: the mirror of RestoreDockLayout.
    void SaveDockLayout(ov::platform::Registry &registry) const;

    // Follows the magnetic mode: while it is on the side panels refuse the explorers.
    void updateDockRules();
    // Hides or shows the floating dock windows around a capture; docked ones go and come
    // with the main window.
    void setToolWindowsVisible(bool show, bool fileExplorerOn);

    // The magnetic mode: both floating explorers stand glued to the main window's left edge,
    // the directory explorer above the file explorer. Equal heights, or the directory
    // explorer keeps its height and the file explorer takes the rest. False when the two
    // explorers are not both there, shown and floating.
    bool snapMagnetic(const QRect &mainFrame, bool equalHeights);

signals:
    void textOutputDocked();

private:
    void windowDocked(TBaseDockForm *form, int area);
    std::vector<TBaseDockForm *> dockedIn(int area) const;
    TBaseDockForm *explorer(const QString &className) const;

    QMainWindow *m_main;
    Services m_services;
    std::vector<TBaseDockForm *> m_explorers;
    TBaseDockForm *m_textOutput = nullptr;
    bool m_restoring = false;
    QHash<TBaseDockForm *, int> m_lastArea;
};

} // namespace ov::app
