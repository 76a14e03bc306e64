#pragma once

#include "output/PrPrevForm.h"
#include "output/PrintLayout.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace ov::app {
class CommandSet;
struct TOrvistoOptions;
} // namespace ov::app

namespace ov::output {


// What the options ask of the printed page.
PrintSettings printSettingsFrom(const ov::app::TOrvistoOptions &options);
// The page for a picture of that size, with today's date and the time now (PrepareReport).
PrintPage prepareReport(const PrintSettings &settings, QSize picture, const QString &userLine);
// The printer the options choose: an index out of range (or none) takes the default one.
void choosePrinter(QPrinter &printer, const QStringList &printers, int index);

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
        std::function<void()> previewFailed;      // a page of the preview could not be drawn
    };
    PrintCommands(Services services, QWidget *window, QObject *parent = nullptr);
    ~PrintCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }
    bool hasPrinter() const { return !m_printers.isEmpty(); }
    TPrPrevForm *preview() const { return m_preview; }
    const QStringList &printers() const { return m_printers; }

    void PrintClick();
    void PrintPrevMenuItemClick();

    // The page for the current options and picture (PrepareReport).
    PrintPage preparePage(const QImage &picture) const;

private:

    Services m_s;
    QWidget *m_window;
    QStringList m_printers;
    std::unique_ptr<ov::app::CommandSet> m_commands;
    QPointer<TPrPrevForm> m_preview;
};

} // namespace ov::output
