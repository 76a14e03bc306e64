/*
 * Runs the headless --edit mode. RunEditCommand reads the arguments, ParseEditSteps turns the
 * comma list into EditStep closures, then the picture is read, converted to a bitmap, passed
 * through each step in order and saved with the options stored for the interactive program. Every
 * argument problem is found before the input is read and returns 2; read, edit and save failures
 * return 1 with one line on stderr.
 */
#include "document/EditCommandLine.h"

#include "app/options/Options.h"
#include "document/FileCommands.h"
#include "formats/Conversion.h"
#include "formats/FormatTable.h"
#include "formats/Limits.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace ov::document {

QString EditCommandHelp()
{
    return QStringLiteral(
        "Usage: orvisto32 --edit OP[,OP...] --out FILE [--overwrite] FILE\n"
        "Opens FILE as a bitmap, applies the operations in order and writes the result to the --out\n"
        "file in the format of its extension (.bmp .jpg .gif .wmf .emf .ico .ovg .tif .png) with the\n"
        "program's save settings. Needs no display.\n"
        "Operations:\n"
        "  mirror-h, mirror-v     mirror left-right / top-bottom (24 bits)\n"
        "  rotate                 a quarter turn clockwise (32 bits)\n"
        "  invert                 invert the colours (32 bits)\n"
        "  grey                   grey steps, (77 R + 151 G + 28 B) / 256 (24 bits)\n"
        "  lighter, darker        every channel +15 / -15 (24 bits)\n"
        "  contrast               more contrast, factor 1.55 around 128 (24 bits)\n"
        "  channels:R:G:B         add 0..255 to red, green, blue where the sum stays within 255\n"
        "  smooth                 the fixed smoothing\n"
        "  smooth:S               the user-defined smoothing of strength S (0..100)\n"
        "  scale:WxH              scale to W x H by area averaging\n"
        "  zoom:F                 repeat (F = 2..5) or drop (F = -2..-5) rows and columns\n"
        "  border:L:T:R:B[:RRGGBB] a frame of the given widths, black unless a colour is given\n"
        "  grid                   silver coordinate lines every 20 pixels\n"
        "Options:\n"
        "  --out FILE    the file to write (required)\n"
        "  --overwrite   replace FILE when it exists (the input too)\n"
        "Exit status: 0 done, 1 the picture could not be read, changed or written (one line on\n"
        "stderr), 2 usage error. A failure leaves no file; an existing file is replaced only with\n"
        "--overwrite, and then as a whole.\n");
}

namespace {

// Accepts only an optional minus and one to six digits, so "+5", " 5", "5.0" and empty text fail,
// and six digits keep toInt within int. Example: "-3" with range -5..5 gives true.
bool number(const QString &text, int min, int max, int *value)
{
    static const QRegularExpression digits(QStringLiteral("^-?\\d{1,6}$"));
    if (!digits.match(text).hasMatch())
        return false;
    *value = text.toInt();
    // The value is written even when out of range; callers look at the return first.
    return *value >= min && *value <= max;
}

} // namespace

bool ParseEditSteps(const QString &list, std::vector<EditStep> *steps, QString *error)
{
    // Cleared first; after a failure the vector still holds the steps parsed before the bad item.
    steps->clear();
    // An empty list or a trailing comma gives an empty item whose name matches nothing, so it
    // fails as an unknown operation.
    const QStringList items = list.split(QLatin1Char(','));
    for (const QString &item : items) {
        const QStringList parts = item.split(QLatin1Char(':'));
        // split always yields at least one element, so first() exists even for an empty item.
        const QString &op = parts.first();
        // bad writes the reason, naming the whole item, and returns false, so each failing branch
        // can return it straight out of ParseEditSteps.
        auto bad = [&](const QString &why) {
            *error = QStringLiteral("operation '%1': %2").arg(item, why);
            return false;
        };
        // For operations that take no values: "rotate:1" is rejected and no step is added; the
        // false travels back through ok.
        auto plain = [&](std::function<BitmapResult(const Bitmap &, QString *)> run) {
            if (parts.size() != 1)
                return bad(QStringLiteral("takes no values"));
            steps->push_back({item, std::move(run)});
            return true;
        };
        bool ok = true;
        if (op == QLatin1String("mirror-h")) {
            ok = plain([](const Bitmap &b, QString *e) { return MirrorHorizontal(b, e); });
        } else if (op == QLatin1String("mirror-v")) {
            ok = plain([](const Bitmap &b, QString *e) { return MirrorVertical(b, e); });
        } else if (op == QLatin1String("rotate")) {
            ok = plain([](const Bitmap &b, QString *e) { return RotateRight(b, e); });
        } else if (op == QLatin1String("invert")) {
            ok = plain([](const Bitmap &b, QString *e) { return InvertColours(b, e); });
        } else if (op == QLatin1String("grey") || op == QLatin1String("gray")) {
            ok = plain([](const Bitmap &b, QString *e) { return ToGreyscale(b, e); });
        } else if (op == QLatin1String("lighter")) {
            ok = plain([](const Bitmap &b, QString *e) { return ChangeBrightness(b, 15, e); });
        } else if (op == QLatin1String("darker")) {
            ok = plain([](const Bitmap &b, QString *e) { return ChangeBrightness(b, -15, e); });
        } else if (op == QLatin1String("contrast")) {
            // The help text describes this 55 as factor 1.55 around 128.
            ok = plain([](const Bitmap &b, QString *e) { return ChangeContrast(b, 55, e); });
        } else if (op == QLatin1String("grid")) {
            ok = plain([](const Bitmap &b, QString *e) { return DrawCoordinateGrid(b, e); });
        } else if (op == QLatin1String("smooth")) {
            // Without a value the fixed smoothing runs; "smooth:" with an empty value fails in
            // number.
            if (parts.size() == 1) {
                steps->push_back({item, [](const Bitmap &b, QString *e) { return SmoothStandard(b, e); }});
            } else {
                int s = 0;
                if (parts.size() != 2 || !number(parts[1], 0, 100, &s))
                    return bad(QStringLiteral("the strength is a whole number from 0 to 100"));
                steps->push_back({item, [s](const Bitmap &b, QString *e) { return SmoothCustom(b, s, e); }});
            }
        } else if (op == QLatin1String("channels")) {
            int r = 0, g = 0, b = 0;
            // Exactly four parts with all three values are required, so "channels:10:20" fails.
            if (parts.size() != 4 || !number(parts[1], 0, 255, &r) || !number(parts[2], 0, 255, &g)
                || !number(parts[3], 0, 255, &b))
                return bad(QStringLiteral("needs channels:R:G:B with values from 0 to 255"));
            steps->push_back({item, [r, g, b](const Bitmap &bm, QString *e) { return ShiftChannels(bm, r, g, b, e); }});
        } else if (op == QLatin1String("scale")) {
            static const QRegularExpression size(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
            // A default match has no match, so a missing or extra value falls to bad; the pattern
            // only bounds the digits and sizeAllowed decides which sizes pass.
            const auto m = parts.size() == 2 ? size.match(parts[1]) : QRegularExpressionMatch();
            if (!m.hasMatch() || !ov::formats::sizeAllowed(m.captured(1).toInt(), m.captured(2).toInt()))
                return bad(QStringLiteral("needs scale:WxH with a width and height from 1 to 65535"));
            // Read again after the check so the closure captures plain integers by value.
            const int w = m.captured(1).toInt(), h = m.captured(2).toInt();
            steps->push_back({item, [w, h](const Bitmap &b, QString *e) { return ScaleByValue(b, w, h, e); }});
        } else if (op == QLatin1String("zoom")) {
            int f = 0;
            // The range -5..5 with -1..1 excluded leaves 2..5 and -5..-2; "zoom:1" and "zoom:0"
            // fail.
            if (parts.size() != 2 || !number(parts[1], -5, 5, &f) || (f > -2 && f < 2))
                return bad(QStringLiteral("the factor is 2 to 5 or -2 to -5"));
            steps->push_back({item, [f](const Bitmap &b, QString *e) { return ScalePersistent(b, f, e); }});
        } else if (op == QLatin1String("border")) {
            int v[4] = {0, 0, 0, 0};
            // Four widths are required and the colour is optional; good short-circuits the loop,
            // so parts[i + 1] is read only when there are five or six parts.
            bool good = parts.size() == 5 || parts.size() == 6;
            for (int i = 0; good && i < 4; ++i)
                good = number(parts[i + 1], 0, 65535, &v[i]);
            QColor colour(Qt::black);
            static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
            if (good && parts.size() == 6) {
                good = hex.match(parts[5]).hasMatch();
                // "ff8000" becomes #ff8000; when the pattern fails the colour is built anyway but
                // discarded by the bad return below.
                colour = QColor(QLatin1Char('#') + parts[5]);
            }
            if (!good)
                return bad(QStringLiteral("needs border:L:T:R:B[:RRGGBB] with widths from 0 to 65535"));
            // The array is captured by value, so the closure keeps its own widths.
            steps->push_back({item, [v, colour](const Bitmap &b, QString *e) {
                                  return AddBorder(b, v[0], v[1], v[2], v[3], colour, e);
                              }});
        } else {
            return bad(QStringLiteral("unknown operation"));
        }
        // ok is false only when plain rejected values.
        if (!ok)
            return false;
    }
    return true;
}

// Options may come in any order before "--"; the first word not starting with '-' is the operation
// list, the next plain word the input. Example: "--out a.png grey b.bmp" gives out a.png, ops
// grey, in b.bmp.
int RunEditCommand(int argc, char **argv)
{
    auto usage = [](const QString &why) {
        std::fprintf(stderr, "orvisto32 --edit: %s\n%s", qPrintable(why), qPrintable(EditCommandHelp()));
        return 2;
    };
    auto fail = [](const QString &why) {
        std::fprintf(stderr, "orvisto32 --edit: %s\n", qPrintable(why));
        return 1;
    };
    QString ops, out, in;
    bool overwrite = false, haveOps = false, optionsEnded = false;
    // The first two argv entries are not read here.
    for (int i = 2; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // Help before "--" prints to stdout and succeeds at once, even when later arguments are
        // wrong.
        if (!optionsEnded && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            std::fputs(qPrintable(EditCommandHelp()), stdout);
            return 0;
        }
        // After "--" every argument becomes the input name, so a file named "-x" can be given; the
        // operation list has to come before it.
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && a == QLatin1String("--out")) {
            // A second --out, or --out as the last argument, is a usage error.
            if (i + 1 >= argc || !out.isEmpty())
                return usage(QStringLiteral("--out needs one file name"));
            out = QString::fromLocal8Bit(argv[++i]);
        } else if (!optionsEnded && a == QLatin1String("--overwrite")) {
            overwrite = true;
        } else if (!optionsEnded && !haveOps && !a.startsWith(QLatin1Char('-'))) {
            ops = a;
            haveOps = true;
        } else if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (in.isEmpty()) {
            in = a;
        } else {
            // A second input name, whether before or after "--", is rejected.
            return usage(QStringLiteral("one picture file at a time"));
        }
    }
    if (!haveOps)
        return usage(QStringLiteral("no operations given"));
    if (in.isEmpty())
        return usage(QStringLiteral("no picture file given"));
    if (out.isEmpty())
        return usage(QStringLiteral("--out FILE is required"));
    std::vector<EditStep> steps;
    QString error;
    if (!ParseEditSteps(ops, &steps, &error))
        return usage(error);
    // The written format comes from the --out extension alone, independent of the input's format.
    const int formatIndex = ov::formats::FormatIndexOfExtension(ov::formats::lowerExtension(out));
    if (formatIndex < 0)
        return usage(QStringLiteral("%1: the extension names no format the program writes").arg(out));

    // Nothing the user did not ask for is replaced, the input included.
    if (!overwrite && QFileInfo::exists(out))
        return fail(QStringLiteral("%1 exists; --overwrite replaces it.").arg(out));
    // Checked before any Qt object exists, so a missing input fails with one line and nothing else
    // happens.
    const QFileInfo source(in);
    if (!source.exists())
        return fail(QStringLiteral("%1: no such file").arg(in));
    if (!source.isFile())
        return fail(QStringLiteral("%1: not a regular file").arg(in));

    // Qt is given only the program name, so it parses none of the --edit arguments; the
    // application object lives until the function returns.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    auto graphic = ov::formats::readGraphicFile(in, &error);
    if (!graphic)
        return fail(QStringLiteral("%1: %2").arg(in, error.isEmpty() ? QStringLiteral("not a readable picture") : error));
    // Whatever the input format, the steps work on its bitmap rendering; the graphic itself is
    // released right after.
    Bitmap bitmap = ov::formats::conversionBitmap(*graphic);
    graphic.reset();
    for (const EditStep &step : steps) {
        // Each step gets the result of the one before; the first failure stops the run before
        // anything is written and names the step as given.
        BitmapResult r = step.run(bitmap, &error);
        if (!r)
            return fail(QStringLiteral("%1: %2: %3").arg(in, step.text, error));
        bitmap = std::move(*r);
    }
    // Checked after all steps, so a zero-sized input or step result leaves no output file.
    if (bitmap.width() <= 0 || bitmap.height() <= 0)
        return fail(QStringLiteral("%1: the result is an empty picture").arg(in));

    // Save settings come from the program's stored options, so the file is written with the
    // settings the interactive program uses.
    ov::platform::Registry registry(ov::platform::Registry::defaultFolder());
    ov::app::TOrvistoOptions options;
    ov::app::LoadOptions(registry, options);
    if (!ov::formats::saveGraphic(bitmap, out, formatIndex, saveOptionsFor(options, false), &error))
        return fail(QStringLiteral("%1: %2").arg(out, error));
    return 0;
}

} // namespace ov::document
