/*
 * Shows the start picture. The constructor fixes the size and centres the window on the primary
 * screen, and paintEvent draws the product picture and two text rows. ownFileVersion turns the
 * program file's four version parts into the string the caller passes in.
 */
#include "app/SplashForm.h"

#include "app/workspace/ProgramImages.h"
#include "tools/FileInfo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace ov::app {

SplashForm::SplashForm(const QString &version) : QWidget(nullptr), m_version(version)
{
    setObjectName(QStringLiteral("TIntroForm"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(288, 125);
    // For 288 x 125 the rect's centre is (143, 62), so on a 1920 x 1080 screen the top-left corner
    // lands at (817, 478); with no primary screen the window keeps its default place.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

QString SplashForm::versionText(int major, int minor, int release, int build)
{
    // "%.1d.%.1d.%d.%d": at least one digit for each part.
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

QString SplashForm::ownFileVersion()
{
    ov::tools::TFileInfo info;
    info.setFileName(QCoreApplication::applicationFilePath());
    // A file without a version block falls back to the version set on the application.
    if (!info.IsVersionInfo())
        return QCoreApplication::applicationVersion();
    return versionText(int(info.MajorFileVersionMS()), int(info.MinorFileVersionMS()), int(info.MajorFileVersionLS()),
                       int(info.MinorFileVersionLS()));
}

void SplashForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // The picture fills the top 80 pixels; the two 20-pixel text rows below end at 120, leaving 5
    // black pixels at the bottom.
    p.drawPixmap(0, 0, productPicture(QSize(width(), 80)));
    p.setPen(QColor(220, 220, 220));
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(QRect(12, 80, width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Screen-Capture für Win32-Systeme"));
    p.setPen(QColor(150, 150, 150));
    p.drawText(QRect(12, 100, width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Compilierung: ") + m_version);
}

} // namespace ov::app
