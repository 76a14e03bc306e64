#pragma once

#include "batch/BatchPage.h"

#include <QObject>

#include <memory>

namespace ov::app {
class CommandSet;
}

namespace ov::batch {

// The batch commands of the "Extras" menu: "Kon&vertieren" with its four pages (F2 opens the
// single-file page) and "Bilder-&Galerien (HTML)" with the one-page gallery.
class BatchCommands : public QObject
{
    Q_OBJECT
public:
    BatchCommands(BatchServices services, QWidget *window, QObject *parent = nullptr);
    ~BatchCommands() override;

    app::CommandSet &commands() { return *m_commands; }

    // Opens the conversion dialog on page 0..3 (the menu item's Tag).
    void AllKonvertMenuItemClick(int tag);
    void OnePageMenuItemClick();

private:
    BatchServices m_services;
    QWidget *m_window;
    std::unique_ptr<app::CommandSet> m_commands;
};

} // namespace ov::batch
