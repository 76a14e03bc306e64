#include "output/PrintCommands.h"

#include "app/commands/CommandSet.h"
#include "output/PrintReport.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace ov::output {

PrintCommands::PrintCommands(Services services, QWidget *window, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_window(window), m_commands(std::make_unique<ov::app::CommandSet>(window))
{
    m_printers = m_s.printers ? m_s.printers() : QPrinterInfo::availablePrinterNames();
    auto &c = *m_commands;
    // With a printer the entries need a picture; without one they stay off.
    const auto group = hasPrinter() ? ov::app::CommandGroup::File : ov::app::CommandGroup::Always;
    QAction *print = c.add("PrintMenuItem", QStringLiteral("&Drucken..."), group, QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction *preview = c.add("PrintPrevMenuItem", QStringLiteral("Druck &Vorschau..."), group,
                             QKeySequence(Qt::CTRL | Qt::Key_W));
    if (!hasPrinter()) {
        print->setEnabled(false);
        preview->setEnabled(false);
    }
    connect(print, &QAction::triggered, this, &PrintCommands::PrintClick);
    connect(preview, &QAction::triggered, this, &PrintCommands::PrintPrevMenuItemClick);
}

PrintCommands::~PrintCommands() = default;

PrintPage PrintCommands::preparePage(const QImage &picture) const
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    return layoutPage(m_s.settings ? m_s.settings() : PrintSettings(), picture.size(),
                      locale.toString(now.date(), QLocale::ShortFormat), locale.toString(now.time(), QLocale::LongFormat),
                      m_s.userLine ? m_s.userLine() : QString());
}

void PrintCommands::choosePrinter(QPrinter &printer) const
{
    const int index = m_s.printerIndex ? m_s.printerIndex() : 0;
    if (index >= 0 && index < m_printers.size())
        printer.setPrinterName(m_printers[index]);
    printer.setDocName(QStringLiteral("Orvisto 5.0 - Dokument"));
}

void PrintCommands::PrintClick()
{
    const QImage picture = m_s.picture ? m_s.picture() : QImage();
    if (picture.isNull() || !hasPrinter())
        return;
    QPrinter printer(QPrinter::HighResolution);
    choosePrinter(printer);
    printPage(printer, preparePage(picture), picture);
}

void PrintCommands::PrintPrevMenuItemClick()
{
    const QImage picture = m_s.picture ? m_s.picture() : QImage();
    if (picture.isNull() || !hasPrinter() || m_preview)
        return;
    auto *printer = new QPrinter(QPrinter::HighResolution);
    choosePrinter(*printer);
    m_preview = new QPrintPreviewDialog(printer, m_window);
    m_preview->setObjectName(QStringLiteral("TPrPrevForm"));
    m_preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_preview, &QObject::destroyed, this, [printer] { delete printer; });
    // Every rendering takes the options as they are now.
    connect(m_preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) {
        const QImage current = m_s.picture ? m_s.picture() : QImage();
        printPage(*p, preparePage(current), current);
    });
    // Shown at most once at a time.
    QAction *entry = m_commands->find(QStringLiteral("PrintPrevMenuItem"));
    entry->setEnabled(false);
    connect(m_preview, &QObject::destroyed, entry, [entry] { entry->setEnabled(true); });
    m_preview->resize(691, 535);
    if (m_s.previewMaximised && m_s.previewMaximised())
        m_preview->showMaximized();
    else
        m_preview->show();
}

} // namespace ov::output
