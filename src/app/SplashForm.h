#pragma once

#include <QWidget>

namespace ov::app {

// The start picture: borderless, always on top, black, 288 x 125, centred on the desktop,
// with the product picture, the slogan and the build's version. Clicks do nothing.
class SplashForm : public QWidget
{
    Q_OBJECT
public:
    explicit SplashForm(const QString &version);

    // "5.0.0.1" from four version parts, as the splash and the About box show it.
    static QString versionText(int major, int minor, int release, int build);
    // The version of the program's own file, from the version block it carries; the
    // application's version when the file has none.
    static QString ownFileVersion();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override {}

private:
    QString m_version;
};

} // namespace ov::app
