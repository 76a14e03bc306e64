/*
 * Runs a batch conversion from the command line without a window. RunConvertCommand parses the
 * options, normalises the destination type, starts a Qt application of the kind the files need,
 * and builds one job per file with its destination. Missing sources and second claims on a
 * destination are marked as failed in advance. Worker threads, including the calling thread, take
 * jobs through a shared atomic counter and convert each with convertAnyPair, while a mutex-guarded
 * Reporter prints failures and a progress bar.
 */
#include "ConvertCommand.h"

#include "Conversion.h"
#include "FormatTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef OV_VERSION
#define OV_VERSION "5.0"
#endif

namespace ov::formats {

namespace {

const char kUsage[] =
    "Usage: orvisto32 --convert --to EXT [--out DIR] [--overwrite] [--jobs N] FILE...\n"
    "\n"
    "Converts picture files without opening a window.\n"
    "\n"
    "  --to EXT      destination type: bmp, jpg, gif, wmf, emf, ico, ovg, tif or png\n"
    "  --out DIR     write the results into DIR (created when missing) instead of\n"
    "                next to each source file\n"
    "  --overwrite   replace destination files that exist already\n"
    "  --jobs N      convert N files at a time (default: one per processor core)\n"
    "  --help        show this help and exit\n"
    "  --version     show the program version and exit\n"
    "\n"
    "Readable types: bmp, jpg, jpeg, gif, wmf, emf, ico, ovg, png.\n"
    "Each result keeps the source's base name with the new extension. Existing files\n"
    "are never replaced unless --overwrite is given; a failed conversion leaves no file.\n"
    "Exit status: 0 all converted, 1 some failed, 2 usage error.\n";

// Prints the message with a pointer to the help and returns the usage-error status 2 for the
// caller to return.
int usageError(const std::string &text)
{
    std::fprintf(stderr, "orvisto32 --convert: %s\nTry 'orvisto32 --convert --help'.\n", text.c_str());
    return 2;
}

// Accepts a type with or without its dot, in any case and with surrounding spaces: " JPEG "
// becomes ".jpg" and "tiff" becomes ".tif". A type the format table does not know gives an empty
// string, which the caller reports as unwritable.
QString normaliseExtension(QString ext)
{
    ext = ext.trimmed().toLower();
    if (!ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    if (ext == QLatin1String(".jpeg"))
        return QStringLiteral(".jpg");
    if (ext == QLatin1String(".tiff"))
        return QStringLiteral(".tif");
    return FormatIndexOfExtension(ext) >= 0 ? ext : QString();
}

// Progress on stderr when it is a terminal; error lines interleave cleanly.
class Reporter
{
public:
    // The bar is drawn only when stderr is a terminal and there is at least one job; otherwise
    // only failure lines are printed.
    explicit Reporter(int total) : m_total(total), m_bar(isatty(STDERR_FILENO) && total > 0) {}

    // Erases the bar, prints the line on its own and redraws the bar under it, all under the lock,
    // so lines from several workers never mix.
    void failed(const QString &line)
    {
        std::lock_guard lock(m_mutex);
        clearBar();
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        drawBar();
    }

    void step()
    {
        std::lock_guard lock(m_mutex);
        ++m_done;
        drawBar();
    }

    void finish()
    {
        std::lock_guard lock(m_mutex);
        clearBar();
    }

private:
    // Returns the cursor to the line start and erases to its end with an ANSI escape, but only
    // when a bar is on screen.
    void clearBar()
    {
        if (m_bar && m_drawn)
            std::fprintf(stderr, "\r\033[K");
        m_drawn = false;
    }
    void drawBar()
    {
        if (!m_bar)
            return;
        const int width = 30;
        // With 7 of 12 done, 7 * 30 / 12 gives 17 marks and 13 dashes. Integer division rounds
        // down, so the bar is full only when the last job is done.
        const int filled = m_total ? m_done * width / m_total : width;
        std::string bar(std::size_t(filled), '#');
        bar.append(std::size_t(width - filled), '-');
        std::fprintf(stderr, "\r[%s] %d/%d", bar.c_str(), m_done, m_total);
        std::fflush(stderr);
        m_drawn = true;
    }

    std::mutex m_mutex;
    int m_total;
    int m_done = 0;
    bool m_bar;
    bool m_drawn = false;
};

struct Job
{
    QString source;
    QString sourceExt;
    QString destination;
    QString earlyError; // set when the job is refused before converting
};

} // namespace

// Returns 0 after --help or --version or when every file converted; 1 when any conversion failed
// or the output folder cannot be created; and 2 on a usage error.
int RunConvertCommand(int argc, char **argv)
{
    QString to, outDir;
    bool overwrite = false;
    int jobsWanted = 0;
    std::vector<QString> files;
    bool optionsEnded = false;
    // Scanning starts at the third entry, skipping the program name and the entry after it.
    // Options and files may mix, a later value replaces an earlier one, and after "--" every entry
    // is a file.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!optionsEnded && arg == "--version") {
            std::printf("orvisto32 %s\n", OV_VERSION);
            return 0;
        } else if (!optionsEnded && (arg == "--to" || arg == "--out" || arg == "--jobs")) {
            if (i + 1 >= argc)
                return usageError(arg + " needs a value");
            const QString value = QString::fromLocal8Bit(argv[++i]);
            if (arg == "--to")
                to = value;
            else if (arg == "--out")
                outDir = value;
            else {
                bool ok = false;
                jobsWanted = value.toInt(&ok);
                if (!ok || jobsWanted < 1)
                    return usageError("--jobs needs a positive number");
            }
        } else if (!optionsEnded && arg.rfind("--to=", 0) == 0) {
            to = QString::fromLocal8Bit(argv[i] + 5);
        } else if (!optionsEnded && arg.rfind("--out=", 0) == 0) {
            outDir = QString::fromLocal8Bit(argv[i] + 6);
        } else if (!optionsEnded && arg == "--overwrite") {
            overwrite = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option " + arg);
        } else {
            files.push_back(QString::fromLocal8Bit(argv[i]));
        }
    }
    if (to.isEmpty())
        return usageError("--to EXT is required");
    const QString destExt = normaliseExtension(to);
    if (destExt.isEmpty())
        return usageError("cannot write the type '" + to.toStdString() + "' (bmp, jpg, gif, wmf, emf, ico, ovg, tif, png)");
    if (files.empty())
        return usageError("no files given");

    // Metafiles are played with text, which needs the font system of a GUI application;
    // it runs on the offscreen platform so no display is touched.
    const bool needsFonts = std::any_of(files.begin(), files.end(), [](const QString &f) {
        const QString e = lowerExtension(f);
        return e == QLatin1String(".wmf") || e == QLatin1String(".emf");
    });
    // Qt's own chatter (platform notes) would mix with the one line per failed file.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    });
    // Qt receives only the program name, so none of the convert options reach Qt's own argument
    // handling.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (needsFonts) {
        // Set before the application exists, since the platform is chosen when the QGuiApplication
        // is built.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
    } else {
        app = std::make_unique<QCoreApplication>(qtArgc, qtArgv);
    }

    if (!outDir.isEmpty()) {
        QFileInfo info(outDir);
        if (info.exists() && !info.isDir())
            return usageError("--out " + outDir.toStdString() + " is not a folder");
        // A missing folder is created, with its parents, before any job runs.
        if (!info.exists() && !QDir().mkpath(outDir)) {
            std::fprintf(stderr, "orvisto32 --convert: cannot create the folder %s\n", outDir.toLocal8Bit().constData());
            return 1;
        }
    }

    std::vector<Job> jobs;
    std::set<QString> destinations;
    for (const QString &file : files) {
        Job job;
        job.source = file;
        job.sourceExt = lowerExtension(file);
        const QString folder = outDir.isEmpty() ? QFileInfo(file).absolutePath() : outDir;
        job.destination = conversionDestination(file, folder, job.sourceExt, destExt);
        // Destinations are compared by cleaned absolute path. The first file claims a shared
        // target, and later ones fail with a message instead of overwriting it. A missing source
        // is reported first and does not claim its destination.
        const QString key = QDir::cleanPath(QFileInfo(job.destination).absoluteFilePath());
        if (!QFileInfo(file).isFile())
            job.earlyError = QStringLiteral("%1: no such file").arg(file);
        else if (!destinations.insert(key).second)
            job.earlyError = QStringLiteral("%1: another file of this batch is converted to %2 already").arg(file, job.destination);
        jobs.push_back(job);
    }

    Reporter reporter(int(jobs.size()));
    std::atomic<std::size_t> next{0};
    std::atomic<int> failures{0};
    auto worker = [&] {
        // Each index is handed out once by the atomic counter, so workers share the list without a
        // lock and stop when the counter passes the end.
        for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            const Job &job = jobs[i];
            QString error = job.earlyError;
            if (error.isEmpty()) {
                const ConvertResult r = convertAnyPair(job.source, job.sourceExt, destExt, job.destination, overwrite);
                if (!r.ok())
                    error = r.error.isEmpty() ? QStringLiteral("%1: conversion failed").arg(job.source) : r.error;
            }
            if (!error.isEmpty()) {
                ++failures;
                reporter.failed(QStringLiteral("orvisto32 --convert: ") + error);
            }
            // A failed job still counts as a step of the progress bar.
            reporter.step();
        }
    };
    const int cores = std::max(1, QThread::idealThreadCount());
    // There are never more threads than jobs. The calling thread is one of them, so the pool
    // starts one fewer and the caller works before joining.
    const int threads = std::min<int>(jobsWanted > 0 ? jobsWanted : cores, int(jobs.size()));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread &t : pool)
        t.join();
    reporter.finish();
    return failures.load() == 0 ? 0 : 1;
}

} // namespace ov::formats
