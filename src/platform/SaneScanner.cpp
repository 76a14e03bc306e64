#include "SaneScanner.h"

#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace ov::platform {

namespace {

constexpr qint64 kMaxPixels = 1ll << 28;

// Runs scanimage without blocking the event loop; the output on success.
bool runScanimage(const QStringList &args, int timeoutMs, QByteArray *out, QString *error)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("scanimage"));
    if (program.isEmpty()) {
        *error = QStringLiteral("SANE (scanimage) is not installed");
        return false;
    }
    QProcess p;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    p.start(program, args);
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(2000);
        *error = QStringLiteral("the scanner does not answer");
        return false;
    }
    *out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (error->isEmpty())
            *error = QStringLiteral("scanimage failed");
        return false;
    }
    return true;
}

} // namespace

bool SaneScanner::available() const
{
    return !QStandardPaths::findExecutable(QStringLiteral("scanimage")).isEmpty();
}

QStringList SaneScanner::devices(QString *error) const
{
    QByteArray out;
    if (!runScanimage({QStringLiteral("-L")}, 30000, &out, error))
        return {};
    QStringList names;
    static const QRegularExpression line(QStringLiteral("^device `([^']+)'"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(QString::fromLocal8Bit(out)); it.hasNext();)
        names << it.next().captured(1);
    if (names.isEmpty())
        error->clear(); // none found is no error of the tool's
    return names;
}

std::optional<QImage> SaneScanner::scan(const QString &device, QString *error) const
{
    QByteArray out;
    if (!runScanimage({QStringLiteral("-d"), device, QStringLiteral("--format=pnm")}, 300000, &out, error))
        return std::nullopt;
    return decodePnm(out, error);
}

std::optional<QImage> SaneScanner::decodePnm(const QByteArray &data, QString *error)
{
    // Header: magic, then width, height and (except P4) maxval, separated by white space,
    // with comments from '#' to the end of a line.
    int pos = 2;
    auto skip = [&] {
        while (pos < data.size()) {
            if (data[pos] == '#') {
                while (pos < data.size() && data[pos] != '\n')
                    ++pos;
            } else if (QChar::isSpace(static_cast<uchar>(data[pos]))) {
                ++pos;
            } else {
                break;
            }
        }
    };
    auto number = [&](qint64 *value) {
        skip();
        const int start = pos;
        while (pos < data.size() && pos - start < 9 && data[pos] >= '0' && data[pos] <= '9')
            ++pos;
        if (pos == start)
            return false;
        *value = data.mid(start, pos - start).toLongLong();
        return true;
    };
    if (data.size() < 3 || data[0] != 'P' || (data[1] != '4' && data[1] != '5' && data[1] != '6')) {
        *error = QStringLiteral("not a PNM picture");
        return std::nullopt;
    }
    const char kind = data[1];
    qint64 w = 0, h = 0, maxval = 1;
    if (!number(&w) || !number(&h) || (kind != '4' && !number(&maxval)) || w <= 0 || h <= 0 || w * h > kMaxPixels
        || maxval < 1 || maxval > 255) {
        *error = QStringLiteral("the picture's header cannot be read");
        return std::nullopt;
    }
    ++pos; // the single white-space character before the samples
    const qint64 rowBytes = kind == '4' ? (w + 7) / 8 : (kind == '5' ? w : 3 * w);
    if (pos + rowBytes * h > data.size()) {
        *error = QStringLiteral("the picture is cut off");
        return std::nullopt;
    }
    QImage img(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    const auto *p = reinterpret_cast<const uchar *>(data.constData()) + pos;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const uchar *row = p + y * rowBytes;
        for (int x = 0; x < w; ++x) {
            if (kind == '4') {
                const bool black = row[x / 8] & (0x80 >> (x % 8));
                line[x] = black ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            } else if (kind == '5') {
                const int v = row[x] * 255 / maxval;
                line[x] = qRgb(v, v, v);
            } else {
                line[x] = qRgb(row[3 * x] * 255 / maxval, row[3 * x + 1] * 255 / maxval, row[3 * x + 2] * 255 / maxval);
            }
        }
    }
    return img;
}

} // namespace ov::platform
