#pragma once

#include "output/PrintLayout.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace ov::app {
class CommandSet;
}

namespace ov::output {

// "&Drucken..." (Ctrl+P) prints the picture at once on the chosen printer, "Druck
// &Vorschau..." (Ctrl+W) shows the page first. The printers are counted at start: without
// one both entries stay disabled.
class PrintCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        std::function<QImage()> picture;          // the current document's picture
        std::function<PrintSettings()> settings;  // from the options, at every print
        std::function<int()> printerIndex;        // into the printer list; out of range: the default
        std::function<bool()> previewMaximised;
        std::function<QString()> userLine;        // "rep_name" and the login name
        std::function<QStringList()> printers;    // the installed printers' names
    };
    PrintCommands(Services services, QWidget *window, QObject *parent = nullptr);
    ~PrintCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }
    bool hasPrinter() const { return !m_printers.isEmpty(); }
    const QStringList &printers() const { return m_printers; }

    void PrintClick();
    void PrintPrevMenuItemClick();

    // The page for the current options and picture (PrepareReport).
    PrintPage preparePage(const QImage &picture) const;

private:
    void choosePrinter(QPrinter &printer) const;

    Services m_s;
    QWidget *m_window;
    QStringList m_printers;
    std::unique_ptr<ov::app::CommandSet> m_commands;
    QPointer<QPrintPreviewDialog> m_preview;
};

} // namespace ov::output
