#include "ScreenGrabber.h"

namespace ov::platform {

namespace {

// Rows of a picture that was read whole: every row is there at once.
class WholePictureRows : public IScreenRows
{
public:
    explicit WholePictureRows(QImage picture) : m_picture(std::move(picture)) {}

    QSize size() const override { return m_picture.size(); }
    const uchar *waitForRow(int y) override
    {
        return y >= 0 && y < m_picture.height() ? m_picture.constScanLine(y) : nullptr;
    }
    void doneBefore(int) override {}

private:
    QImage m_picture;
};

} // namespace

std::unique_ptr<IScreenRows> IScreenGrabber::readRows(const QRect &rect, int)
{
    QImage picture = grabArea(rect);
    if (picture.isNull())
        return nullptr;
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    return std::make_unique<WholePictureRows>(std::move(picture));
}

} // namespace ov::platform
