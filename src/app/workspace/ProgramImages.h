#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <vector>

namespace ov::app {

// The program's own pictures, drawn in code so they are sharp at every scale.

// Which image list the tray icon cycles through.
enum class TrayImageList { None, TimeScan, PrintScan, TimeAndPrintScan };

// TimeScan on and PrintScan on: both; TimeScan on and automatic file creation on: the
// TimeScan list; PrintScan on: the PrintScan list; otherwise none (image 0, no cycling).
TrayImageList ApplyTrayImages(bool timeScanRunning, bool printScan, bool persSave);

// The colours of the program's camera, shared by every picture that shows it.
inline const QColor kCameraBodyTop{70, 110, 170};
inline const QColor kCameraBodyBottom{30, 55, 100};
inline const QColor kCameraOutline{20, 30, 50};
inline const QColor kCameraLens{230, 240, 255};
inline const QColor kCameraLensCentre{40, 70, 120};
inline const QColor kCameraReady{90, 200, 90};

QIcon programIcon();
std::vector<QIcon> trayImages(TrayImageList list); // never empty; one image means no cycling

// The status bar's small pictures: 0 automatic file on, 1 off, 2 no file, 3 file,
// 4 information, 5 minimise-after-capture off, 6 on.
QPixmap statusImage(int index);

// The product picture of the splash window and the About box.
QPixmap productPicture(const QSize &size);

} // namespace ov::app
