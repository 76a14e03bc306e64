#pragma once

#include <QImage>
#include <QMimeData>

namespace ov::document {

// A picture as the program puts it on the clipboard: PNG and BMP for every program, the
// program itself included (paste reads them with our own bounded readers), and Qt's image
// type. The files are encoded when somebody asks for them, not at every copy; a clipboard
// manager that keeps the clipboard after the program ends asks for them at the end.
class ClipboardPicture : public QMimeData
{
    Q_OBJECT
public:
    explicit ClipboardPicture(const QImage &picture);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QImage m_picture;
    mutable QByteArray m_png;
    mutable QByteArray m_bmp;
};

} // namespace ov::document
