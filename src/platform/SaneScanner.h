#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace ov::platform {

// Scanners through SANE's command-line front end (scanimage), started with argument lists.
// The device list stands in for the source selection, a scan with the device's defaults
// for the source's own dialog.
class SaneScanner
{
public:
    // Device names ("test:0"); empty with a message when SANE is missing or finds none.
    QStringList devices(QString *error) const;
    // One page from the device; nullopt with a message (also when the scan was cancelled).
    std::optional<QImage> scan(const QString &device, QString *error) const;
    bool available() const;

    // Reads a binary PNM picture (P4, P5, P6 with 8-bit samples) with every size checked.
    static std::optional<QImage> decodePnm(const QByteArray &data, QString *error);
};

} // namespace ov::platform
