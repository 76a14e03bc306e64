#pragma once

#include <QImage>

namespace ov::formats::bench {

// A 3840 x 2160 desktop: real widgets (file tree, code editor, table, tool bars, dialogs)
// rendered by the toolkit, as a screen capture of a working desktop looks.
// Needs a QApplication (the offscreen platform is enough).
QImage desktopScreenshot(int width = 3840, int height = 2160);

// A 3840 x 2160 desktop full of text: a document, a terminal and a mail list on a diagonal
// gradient, drawn with antialiased fonts.
QImage textDesktop(int width = 3840, int height = 2160);

// A 3840 x 2160 desktop of large flat areas: a plain wallpaper, a mostly empty file window
// and a picture viewer showing a photo-like picture.
QImage photoWindowDesktop(int width = 3840, int height = 2160);

// A photo-like picture: smooth light, texture noise and soft shapes; `seed` varies it.
QImage photoLikePicture(int width, int height, unsigned seed);

} // namespace ov::formats::bench
