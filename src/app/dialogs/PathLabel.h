#pragma once

#include <QLabel>

#include <functional>

namespace ov::app {

// A label for file paths: while the path is wider than the label, the folders after the root
// are dropped from the front one by one and "/..." stands for them ("/.../b/c/file.dll"), so
// the file's name and its nearest folders stay readable. The whole path is the tooltip.
class TPathLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TPathLabel(QWidget *parent = nullptr);

    void setPath(const QString &path);
    const QString &path() const { return m_path; }

    // The shortened path for a width; `width` measures a text.
    static QString fitPath(const QString &path, int available, const std::function<int(const QString &)> &width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refit();
    QString m_path;
};

} // namespace ov::app
