#include "BenchPictures.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeView>

#include <cmath>

namespace ov::formats::bench {

namespace {

QString codeText()
{
    QString text;
    const char *lines[] = {
        "#include \"formats/PngCodec.h\"", "", "namespace ov::formats {", "",
        "bool encodePng(const QImage &source, QByteArray *out, QString *error)", "{",
        "    QImage image = source;  // rows go to libpng as they are",
        "    if (image.isNull())", "        return fail(error, QStringLiteral(\"the picture is empty\"));",
        "    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);",
        "    for (int y = 0; y < image.height(); ++y)", "        rows[y] = image.constScanLine(y);", "}", ""};
    for (int repeat = 0; repeat < 12; ++repeat)
        for (const char *l : lines)
            text += QString::fromLatin1(l) + QLatin1Char('\n');
    return text;
}

QWidget *window(const QString &title, QSize size)
{
    auto *w = new QMainWindow;
    w->setWindowTitle(title);
    w->resize(size);
    auto *menu = w->menuBar();
    for (const char *m : {"&Datei", "&Bearbeiten", "&Ansicht", "E&xtras", "&Hilfe"})
        menu->addMenu(QString::fromUtf8(m));
    auto *tools = w->addToolBar("Standard");
    for (const char *a : {"Neu", "Öffnen", "Speichern", "Drucken", "Ausschneiden", "Kopieren", "Einfügen"})
        tools->addAction(QString::fromUtf8(a));
    w->statusBar()->showMessage(QStringLiteral("Bereit - 3840 x 2160 - 24 Bit"));
    return w;
}

} // namespace

QImage desktopScreenshot(int width, int height)
{
    QImage desktop(width, height, QImage::Format_RGB32);
    QPainter p(&desktop);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(32, 74, 135));
    sky.setColorAt(1, QColor(12, 30, 60));
    p.fillRect(desktop.rect(), sky);

    // Window 1: explorer with a file tree and a table.
    auto *explorer = static_cast<QMainWindow *>(window(QStringLiteral("Explorer"), QSize(1700, 1200)));
    auto *split = new QSplitter;
    auto *model = new QFileSystemModel(split);
    model->setRootPath(QStringLiteral("/usr"));
    auto *tree = new QTreeView;
    tree->setModel(model);
    tree->setRootIndex(model->index(QStringLiteral("/usr/share")));
    tree->expand(model->index(QStringLiteral("/usr/share/doc")));
    auto *table = new QTableWidget(60, 5);
    table->setHorizontalHeaderLabels({"Name", "Größe", "Typ", "Geändert", "Attribute"});
    for (int r = 0; r < 60; ++r) {
        table->setItem(r, 0, new QTableWidgetItem(QStringLiteral("Aufnahme_%1.png").arg(r + 1)));
        table->setItem(r, 1, new QTableWidgetItem(QStringLiteral("%1 KB").arg((r * 37) % 900 + 12)));
        table->setItem(r, 2, new QTableWidgetItem(r % 3 ? "PNG-Grafik" : "Bitmap"));
        table->setItem(r, 3, new QTableWidgetItem(QStringLiteral("14.12.2026 %1:%2").arg(8 + r % 10).arg(r % 60, 2, 10, QLatin1Char('0'))));
        table->setItem(r, 4, new QTableWidgetItem("A"));
    }
    split->addWidget(tree);
    split->addWidget(table);
    explorer->setCentralWidget(split);
    // Window 2: code editor.
    auto *editor = static_cast<QMainWindow *>(window(QStringLiteral("Editor"), QSize(1800, 1500)));
    auto *text = new QPlainTextEdit(codeText());
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(15);
    text->setFont(mono);
    editor->setCentralWidget(text);
    // Window 3: a calendar dialog.
    auto *calendar = new QCalendarWidget;
    calendar->resize(700, 500);

    QApplication::processEvents();
    p.drawPixmap(60, 80, explorer->grab());
    p.drawPixmap(1500, 500, editor->grab());
    p.drawPixmap(3000, 150, calendar->grab());
    // A task bar.
    p.fillRect(0, height - 60, width, 60, QColor(40, 40, 48));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(18);
    p.setFont(f);
    for (int i = 0; i < 8; ++i) {
        p.fillRect(80 + i * 260, height - 52, 240, 44, QColor(70, 70, 86));
        p.drawText(QRect(80 + i * 260, height - 52, 240, 44), Qt::AlignCenter, QStringLiteral("Programm %1").arg(i + 1));
    }
    p.drawText(QRect(width - 200, height - 60, 180, 60), Qt::AlignCenter, QStringLiteral("07:10"));
    p.end();
    delete explorer;
    delete editor;
    delete calendar;
    return desktop;
}

QImage photoLikePicture(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    // Low-frequency light from a few random sources, plus grain.
    struct Blob { double x, y, r; int cr, cg, cb; };
    Blob blobs[6];
    for (Blob &b : blobs)
        b = {rng.bounded(double(width)), rng.bounded(double(height)), 120 + rng.bounded(400.0),
             int(rng.bounded(256)), int(rng.bounded(256)), int(rng.bounded(256))};
    for (int y = 0; y < height; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // A weighted mix of the blob colours over a dim ground.
            double r = 40 * 0.2, g = 50 * 0.2, b = 60 * 0.2, sum = 0.2;
            for (const Blob &bl : blobs) {
                const double dx = x - bl.x, dy = y - bl.y;
                const double w = std::exp(-(dx * dx + dy * dy) / (2 * bl.r * bl.r));
                r += bl.cr * w;
                g += bl.cg * w;
                b += bl.cb * w;
                sum += w;
            }
            r /= sum;
            g /= sum;
            b /= sum;
            const double texture = 12 * std::sin(x * 0.05 + std::sin(y * 0.03) * 3) + int(rng.bounded(17)) - 8;
            row[x] = qRgb(std::clamp(int(r + texture), 0, 255), std::clamp(int(g + texture), 0, 255),
                          std::clamp(int(b + texture), 0, 255));
        }
    }
    return image;
}

} // namespace ov::formats::bench
