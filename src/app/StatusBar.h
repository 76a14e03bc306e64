#pragma once

#include <QWidget>

#include <array>

class QLabel;

namespace ov::app {

// The main window's status bar: thirteen panels (text, spacers and four picture panels)
// or, in the one-line mode, a single simple panel.
class TContrStatusBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPanelCount = 13;

    explicit TContrStatusBar(QWidget *parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);

    // Picture panels 8 to 11 show statusImage(index).
    void setPanelImage(int panel, int imageIndex);
    int panelImage(int panel) const;

    bool simplePanel() const { return m_simple; }
    void setSimplePanel(bool simple);
    QString simpleText() const;
    void setSimpleText(const QString &text);

    // 20 pixels when shown, 1 pixel when the bar is switched off.
    void setShown(bool shown);

signals:
    void panelClicked(int panel, Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int panelAt(const QPoint &pos) const;

    std::array<QWidget *, kPanelCount> m_panels{};
    std::array<int, kPanelCount> m_images{};
    QLabel *m_simpleLabel = nullptr;
    QWidget *m_multi = nullptr;
    bool m_simple = false;
};

} // namespace ov::app
