#include "output/PrintCommands.h"

#include "app/commands/CommandSet.h"
#include "app/options/Options.h"
#include "output/PrPrevForm.h"
#include "output/PrintReport.h"

#include <QAction>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QPrinter>
#include <QPrinterInfo>

namespace ov::output {

PrintSettings printSettingsFrom(const ov::app::TOrvistoOptions &o)
{
    PrintSettings p;
    p.text = o.PrintText;
    p.date = o.PrintDate;
    p.time = o.PrintTime;
    p.user = o.PrintUser;
    p.graphicAlign = o.PrGraphicAlign;
    p.borderWidth = o.PrGrBorderWidth;
    p.orientation = o.PrPrintDocAlign;
    p.fontFamily = o.PrTextFont;
    p.fontPoints = o.PrTextGrFont;
    return p;
}

PrintPage prepareReport(const PrintSettings &settings, QSize picture, const QString &userLine)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    return layoutPage(settings, picture, locale.toString(now.date(), QLocale::ShortFormat),
                      locale.toString(now.time(), QLocale::LongFormat), userLine);
}

void choosePrinter(QPrinter &printer, const QStringList &printers, int index)
{
    if (index >= 0 && index < printers.size())
        printer.setPrinterName(printers[index]);
    printer.setDocName(QStringLiteral("Orvisto 5.0 - Dokument"));
    // Qt prints in grey on queues that do not announce colour (raw queues, many network
    // printers): the capture and its blue frame go out in colour; a grey printer greys itself.
    printer.setColorMode(QPrinter::Color);
}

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
    return prepareReport(m_s.settings ? m_s.settings() : PrintSettings(), picture.size(),
                         m_s.userLine ? m_s.userLine() : QString());
}

void PrintCommands::PrintClick()
{
    const QImage picture = m_s.picture ? m_s.picture() : QImage();
    if (picture.isNull() || !hasPrinter())
        return;
    QPrinter printer(QPrinter::HighResolution);
    choosePrinter(printer, m_printers, m_s.printerIndex ? m_s.printerIndex() : 0);
    printPage(printer, preparePage(picture), picture);
}

void PrintCommands::PrintPrevMenuItemClick()
{
    const QImage picture = m_s.picture ? m_s.picture() : QImage();
    if (picture.isNull() || !hasPrinter() || m_preview)
        return;
    auto *printer = new QPrinter(QPrinter::HighResolution);
    choosePrinter(*printer, m_printers, m_s.printerIndex ? m_s.printerIndex() : 0);
    // Every rendering takes the options as they are now.
    m_preview = new TPrPrevForm(
        printer,
        [this](QPrinter *p) {
            const QImage current = m_s.picture ? m_s.picture() : QImage();
            return !current.isNull() && printPage(*p, preparePage(current), current);
        },
        [this] { PrintClick(); }, m_window);
    m_preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_preview, &QObject::destroyed, this, [printer] { delete printer; });
    // A page that cannot be drawn is reported, not swallowed.
    connect(m_preview, &TPrPrevForm::paintFailed, this, [this] {
        if (m_s.previewFailed)
            m_s.previewFailed();
    });
    // Shown at most once at a time.
    QAction *entry = m_commands->find(QStringLiteral("PrintPrevMenuItem"));
    entry->setEnabled(false);
    connect(m_preview, &QObject::destroyed, entry, [entry] { entry->setEnabled(true); });
    if (m_s.previewMaximised && m_s.previewMaximised()) {
        m_preview->showMaximized();
    } else {
        if (const QScreen *screen = m_window ? m_window->screen() : QGuiApplication::primaryScreen())
            m_preview->move(screen->availableGeometry().center() - m_preview->rect().center());
        m_preview->show();
    }
}

} // namespace ov::output
