#pragma once

#include <QCursor>
#include <QString>

namespace ov::document {

// The twenty pointer shapes a picture can have inserted (numbers 1 to 20): their entry in
// "&Mauszeiger einfügen", their name in the pointer dialog's list and the desktop's shape.
struct PointerShape
{
    const char *menuCaption;
    const char *listName;
    Qt::CursorShape shape;
};
constexpr int kPointerShapeCount = 20;
const PointerShape &pointerShape(int number); // number 1 to 20, clamped
bool isPointerShapeNumber(int number);
QCursor pointerShapeCursor(int number);

} // namespace ov::document
