#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace ov::capture {

// Reads a bitmap file image (file header and bitmap, as a .bmp file holds them) that
// another program sent. Every size and offset is checked against the data's length
// before anything is decoded; nullopt with a message when it does not add up.
std::optional<QImage> decodeBitmapFileImage(const QByteArray &data, QString *error = nullptr);

} // namespace ov::capture
