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

namespace ov::formats::bench {

namespace {

// Words for running text; a fixed generator keeps every run of the benchmark on the same picture.
QString words(quint32 &state, int count)
{
    static const char *list[] = {
        "Bild", "Aufnahme", "speichern", "the", "picture", "window", "Datei", "Ordner", "and", "desktop",
        "Einstellungen", "format", "Größe", "colour", "Fenster", "wird", "der", "die", "das", "converted",
        "Ausschnitt", "capture", "mit", "für", "screen", "Drucker", "Vorschau", "PNG", "JPEG", "in",
        "Kompression", "schnell", "pixels", "Verzeichnis", "file", "Galerie", "thumbnail", "von", "zu", "is"};
    QString out;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        if (i)
            out += QLatin1Char(' ');
        out += QString::fromUtf8(list[(state >> 16) % (sizeof list / sizeof *list)]);
    }
    return out;
}

// A plain window frame: title bar with a gradient, a menu line, and the client area's rectangle.
QRect drawFrame(QPainter &p, const QRect &r, const QString &title, const QColor &client)
{
    p.fillRect(r.adjusted(6, 6, 6, 6), QColor(0, 0, 0, 60));
    QLinearGradient bar(r.topLeft(), r.topRight());
    bar.setColorAt(0, QColor(40, 90, 160));
    bar.setColorAt(1, QColor(110, 160, 220));
    p.fillRect(QRect(r.x(), r.y(), r.width(), 34), bar);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(17);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(r.x() + 12, r.y(), r.width() - 24, 34), Qt::AlignVCenter, title);
    p.fillRect(QRect(r.x(), r.y() + 34, r.width(), 30), QColor(240, 240, 240));
    f.setBold(false);
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(r.x() + 12, r.y() + 34, r.width(), 30), Qt::AlignVCenter,
               QStringLiteral("Datei    Bearbeiten    Ansicht    Extras    Hilfe"));
    const QRect inside(r.x(), r.y() + 64, r.width(), r.height() - 64);
    p.fillRect(inside, client);
    p.setPen(QColor(120, 120, 120));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    return inside;
}

void drawTaskBar(QPainter &p, int width, int height)
{
    p.fillRect(0, height - 56, width, 56, QColor(32, 34, 40));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(QColor(230, 230, 230));
    for (int i = 0; i < 6; ++i) {
        p.fillRect(70 + i * 250, height - 50, 236, 44, QColor(60, 62, 72));
        p.drawText(QRect(70 + i * 250, height - 50, 236, 44), Qt::AlignCenter, QStringLiteral("Programm %1").arg(i + 1));
    }
    p.drawText(QRect(width - 220, height - 56, 200, 56), Qt::AlignCenter, QStringLiteral("14.12.2026  07:10"));
}

} // namespace

QImage textDesktop(int width, int height)
{
    QImage desktop(width, height, QImage::Format_RGB32);
    QPainter p(&desktop);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(70, 110, 150));
    sky.setColorAt(1, QColor(190, 150, 120));
    p.fillRect(desktop.rect(), sky);
    quint32 state = 12345;

    // A document: a heading and paragraphs of proportional text, black on white.
    QRect doc = drawFrame(p, QRect(60, 50, 1900, 2000), QStringLiteral("Bericht.odt - Textverarbeitung"), Qt::white);
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(17);
    QFont heading = body;
    heading.setPixelSize(30);
    heading.setBold(true);
    p.setPen(QColor(20, 20, 20));
    int y = doc.y() + 40;
    p.setFont(heading);
    p.drawText(QRect(doc.x() + 120, y, doc.width() - 240, 50), Qt::AlignLeft, QStringLiteral("Aufnahmen und Formate"));
    y += 80;
    p.setFont(body);
    while (y < doc.bottom() - 200) {
        QRect box(doc.x() + 120, y, doc.width() - 240, 400);
        QRect used;
        p.drawText(box, Qt::TextWordWrap | Qt::AlignJustify, words(state, 60 + int(state % 50)), &used);
        y += used.height() + 22;
    }

    // A terminal: light monospace text on a dark ground, a few coloured words.
    QRect term = drawFrame(p, QRect(2040, 50, 1740, 1050), QStringLiteral("Terminal"), QColor(30, 30, 30));
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(16);
    p.setFont(mono);
    for (int line = 0, ty = term.y() + 10; ty < term.bottom() - 24; ++line, ty += 21) {
        const QColor colours[] = {QColor(210, 210, 210), QColor(120, 200, 120), QColor(110, 160, 240), QColor(230, 200, 90)};
        p.setPen(colours[line % 7 == 0 ? 1 + line % 3 : 0]);
        const QString text = line % 5 == 0 ? QStringLiteral("user@host:~/bilder$ ls -l --color")
                                           : QStringLiteral("-rw-r--r-- 1 user user %1 Dez 14 07:%2 %3.png")
                                                 .arg(100000 + (line * 7919) % 900000, 7)
                                                 .arg(line % 60, 2, 10, QLatin1Char('0'))
                                                 .arg(words(state, 2).replace(QLatin1Char(' '), QLatin1Char('_')));
        p.drawText(term.x() + 12, ty + 16, text);
    }

    // A mail list: rows with alternating shades and three text columns.
    QRect mail = drawFrame(p, QRect(2040, 1150, 1740, 880), QStringLiteral("Posteingang - Mail"), Qt::white);
    p.setFont(body);
    for (int row = 0, ry = mail.y(); ry < mail.bottom() - 30; ++row, ry += 30) {
        if (row % 2)
            p.fillRect(QRect(mail.x(), ry, mail.width(), 30), QColor(242, 246, 252));
        p.setPen(QColor(30, 30, 30));
        p.drawText(QRect(mail.x() + 10, ry, 360, 30), Qt::AlignVCenter, words(state, 2));
        p.drawText(QRect(mail.x() + 380, ry, 1100, 30), Qt::AlignVCenter, words(state, 9));
        p.setPen(QColor(90, 90, 90));
        p.drawText(QRect(mail.x() + 1500, ry, 230, 30), Qt::AlignVCenter,
                   QStringLiteral("%1.12.2026 %2:%3").arg(1 + row % 28).arg(8 + row % 10).arg((row * 13) % 60, 2, 10, QLatin1Char('0')));
    }
    drawTaskBar(p, width, height);
    return desktop;
}

QImage photoWindowDesktop(int width, int height)
{
    QImage desktop(width, height, QImage::Format_RGB32);
    QPainter p(&desktop);
    p.fillRect(desktop.rect(), QColor(58, 110, 165));
    quint32 state = 777;
    QFont label(QStringLiteral("DejaVu Sans"));
    label.setPixelSize(15);

    // Desktop icons down the left edge.
    p.setFont(label);
    for (int i = 0; i < 7; ++i) {
        p.fillRect(QRect(40, 40 + i * 150, 72, 72), QColor::fromHsv((i * 47) % 360, 120, 230));
        p.setPen(Qt::white);
        p.drawText(QRect(10, 116 + i * 150, 132, 24), Qt::AlignCenter, words(state, 1));
    }

    // A file window, mostly empty: a side bar and a few icons in a large white area.
    QRect files = drawFrame(p, QRect(220, 120, 1500, 1300), QStringLiteral("Bilder - Dateien"), Qt::white);
    p.fillRect(QRect(files.x(), files.y(), 300, files.height()), QColor(246, 246, 246));
    p.setPen(QColor(40, 40, 40));
    for (int i = 0; i < 10; ++i)
        p.drawText(QRect(files.x() + 20, files.y() + 20 + i * 34, 260, 30), Qt::AlignVCenter, words(state, 1));
    for (int i = 0; i < 9; ++i) {
        const int col = i % 5, row = i / 5;
        p.fillRect(QRect(files.x() + 360 + col * 220, files.y() + 40 + row * 220, 150, 120), QColor(200, 210, 225));
        p.drawText(QRect(files.x() + 330 + col * 220, files.y() + 170 + row * 220, 210, 30), Qt::AlignCenter,
                   QStringLiteral("Urlaub_%1.jpg").arg(i + 1));
    }

    // A picture viewer with a photo-like picture on a dark ground.
    QRect viewer = drawFrame(p, QRect(1500, 300, 2200, 1560), QStringLiteral("Urlaub_3.jpg - Bildbetrachter"), QColor(45, 45, 48));
    const QImage photo = photoLikePicture(1920, 1280, 3);
    p.drawImage(viewer.x() + (viewer.width() - photo.width()) / 2, viewer.y() + (viewer.height() - photo.height()) / 2, photo);
    drawTaskBar(p, width, height);
    return desktop;
}

} // namespace ov::formats::bench
