#pragma once

#include <QLabel>

#include <functional>

namespace ov::app {

// The text of a path shortened until fits() accepts it: the folders after the root go from
// the front one by one, "/..." standing in for them ("/home/a/b/c.txt", "/.../b/c.txt",
// "/.../c.txt"). The last part always stays, even when it does not fit.
QString shortenedPath(const QString &path, const std::function<bool(const QString &)> &fits);

// A label for file paths: while the path is wider than the label it shows the tail of the
// path after "/...", and the whole path as its tool tip.
class TPathLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TPathLabel(QWidget *parent = nullptr);

    void setPath(const QString &path);
    const QString &path() const { return m_path; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refit();

    QString m_path;
};

} // namespace ov::app
