#include "output/PrintCommandLine.h"

#include "app/options/Options.h"
#include "formats/FormatTable.h"
#include "formats/Graphic.h"
#include "i18n/ComponentTable.h"
#include "i18n/LanguageHub.h"
#include "i18n/LanguageScript.h"
#include "i18n/MultiLanguage.h"
#include "output/PrintCommands.h"
#include "output/PrintReport.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>
#include <future>

namespace ov::output {

namespace {

int usage(const QString &text)
{
    std::fprintf(stderr, "orvisto32 --print: %s\nTry 'orvisto32 --print --help'.\n", qPrintable(text));
    return 2;
}

int failure(const QString &text)
{
    std::fprintf(stderr, "orvisto32 --print: %s\n", qPrintable(text));
    return 1;
}

// "rep_name" in the options' language, then the login name.
QString userLine(const ov::app::TOrvistoOptions &options)
{
    ov::i18n::ComponentTable components;
    ov::i18n::TMultiLanguage texts(components, QStringLiteral("PrintMultiLanguage"));
    texts.LoadScript(ov::i18n::LanguageScript::load(ov::platform::programFile(QStringLiteral("Templates/Languages.lng"))));
    texts.SetLanguage(ov::i18n::SectionNameForLanguageIndex(options.Language));
    return texts.GetText(QStringLiteral("rep_name")) + ov::platform::currentUserName();
}

} // namespace

QString PrintCommandHelp()
{
    return QStringLiteral(
        "usage: orvisto32 --print FILE [--printer NAME | --pdf OUT.pdf [--overwrite]]\n"
        "Prints the picture FILE on one A4 page as the print command of the window does, with\n"
        "the saved print options (header text, date, time, user, frame, centring, orientation).\n"
        "  --printer NAME  print on this printer instead of the one chosen in the options\n"
        "  --pdf OUT.pdf   write the page into a PDF file instead of printing it\n"
        "  --overwrite     replace an existing OUT.pdf\n"
        "Exit status: 0 printed, 1 failed (one line on stderr), 2 usage error.\n");
}

int RunPrintCommand(int argc, char **argv, const QStringList &arguments)
{
    QString file, printerName, pdf;
    bool overwrite = false, optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        const auto value = [&](QString &target) {
            if (i + 1 >= arguments.size() || !target.isEmpty())
                return false;
            target = arguments[++i];
            return !target.isEmpty();
        };
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            std::fputs(qPrintable(PrintCommandHelp()), stdout);
            return 0;
        } else if (!optionsEnded && a == QLatin1String("--printer")) {
            if (!value(printerName))
                return usage(QStringLiteral("--printer needs one printer name"));
        } else if (!optionsEnded && a == QLatin1String("--pdf")) {
            if (!value(pdf))
                return usage(QStringLiteral("--pdf needs one file name"));
        } else if (!optionsEnded && a == QLatin1String("--overwrite")) {
            overwrite = true;
        } else if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (file.isEmpty()) {
            file = a;
        } else {
            return usage(QStringLiteral("one picture file at a time"));
        }
    }
    if (file.isEmpty())
        return usage(QStringLiteral("the picture FILE is missing"));
    if (!printerName.isEmpty() && !pdf.isEmpty())
        return usage(QStringLiteral("--printer and --pdf exclude each other"));
    if (!pdf.isEmpty() && !overwrite && QFileInfo::exists(pdf))
        return failure(QStringLiteral("%1 exists (kept; --overwrite replaces it)").arg(pdf));

    // The picture is decoded while the application starts (fonts, the platform): both take
    // a while with a large desktop capture.
    struct Decoded
    {
        std::unique_ptr<ov::formats::Graphic> graphic;
        QImage picture;
        QString error;
    };
    auto decoding = std::async(std::launch::async, [file] {
        Decoded d;
        d.graphic = ov::formats::readGraphicFile(file, &d.error);
        if (d.graphic)
            d.picture = d.graphic->toImage();
        return d;
    });
    // Pages are laid out with fonts but without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Decoded decoded = decoding.get();
    if (!decoded.graphic)
        return failure(QStringLiteral("%1: %2").arg(file, decoded.error));
    const QImage &picture = decoded.picture;
    if (picture.isNull())
        return failure(QStringLiteral("%1: no picture in the file").arg(file));
    QString error;

    ov::platform::Registry registry(ov::platform::Registry::defaultFolder());
    ov::app::TOrvistoOptions options;
    ov::app::LoadOptions(registry, options);
    const PrintPage page = prepareReport(printSettingsFrom(options), picture.size(), userLine(options));

    QPrinter printer(QPrinter::HighResolution);
    if (!pdf.isEmpty()) {
        // Into a file beside the target, renamed into place when the page is complete.
        ov::platform::TemporarySibling tmp;
        if (!ov::platform::createTemporarySibling(QDir::cleanPath(QDir::current().absoluteFilePath(pdf)), &tmp, &error))
            return failure(error);
        // The descriptor stays open: the commit syncs the file the printer wrote through it.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(tmp.path);
        printer.setDocName(QStringLiteral("Orvisto 5.0 - Dokument"));
        printer.setCreator(QStringLiteral("Orvisto 5.0"));
        if (!printPage(printer, page, picture)) {
            ov::platform::discardTemporarySibling(&tmp);
            return failure(QStringLiteral("%1: the page could not be written").arg(pdf));
        }
        if (!ov::platform::commitTemporarySibling(&tmp, pdf, &error, overwrite))
            return failure(error);
        return 0;
    }
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty())
        return failure(QStringLiteral("no printer is installed"));
    if (!printerName.isEmpty()) {
        if (!printers.contains(printerName))
            return failure(QStringLiteral("no printer named %1").arg(printerName));
        choosePrinter(printer, {printerName}, 0);
    } else {
        choosePrinter(printer, printers, options.PrPrinterIndex);
    }
    if (!printPage(printer, page, picture))
        return failure(QStringLiteral("%1: the printer did not take the page").arg(printer.printerName()));
    return 0;
}

} // namespace ov::output
