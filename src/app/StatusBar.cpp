/*
 * Builds a status bar with two faces in a stacked layout: a row of panels laid out from kDesign,
 * and a single label for simple mode. Text panels are QLabels and picture panels are
 * PicturePanels, both kept in m_panels by index. Every setter therefore checks the index range and
 * the panel's kind before it touches one. setSimplePanel switches the page, and panelAt, which
 * mousePressEvent uses to emit panelClicked, follows that mode.
 */
#include "app/StatusBar.h"

#include "app/workspace/ProgramImages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>

namespace ov::app {

namespace {

enum class PanelKind { Text, CentredText, Spacer, Picture };

struct PanelDesign
{
    // Only panel 0 has width 0; the fixed widths add up to 426 pixels and the first panel takes
    // whatever is left.
    int width; // 0: the rest of the bar
    PanelKind kind;
    const char *text;
};

// Positions here are the panel numbers the setters take; 8 to 11 are the picture panels.
constexpr PanelDesign kDesign[TContrStatusBar::kPanelCount] = {
    {0, PanelKind::Text, ""},
    {10, PanelKind::Spacer, ""},
    {90, PanelKind::CentredText, "Farbcodes"},
    {10, PanelKind::Spacer, ""},
    {110, PanelKind::CentredText, "X: 0   Y: 0"},
    {10, PanelKind::Spacer, ""},
    {70, PanelKind::CentredText, "- - -"},
    {10, PanelKind::Spacer, ""},
    {24, PanelKind::Picture, ""},
    {24, PanelKind::Picture, ""},
    {24, PanelKind::Picture, ""},
    {24, PanelKind::Picture, ""},
    {20, PanelKind::Spacer, ""},
};

class PicturePanel : public QFrame
{
public:
    explicit PicturePanel(QWidget *parent) : QFrame(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    // At -1 only the sunken frame is drawn; any other value is an index for statusImage.
    int image = -1;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QFrame::paintEvent(e);
        if (image < 0)
            return;
        QPainter p(this);
        // Drawn at the panel's left/top corner, as the images are laid out for that.
        p.drawPixmap(contentsRect().topLeft() + QPoint(2, 1), statusImage(image));
    }
};

} // namespace

TContrStatusBar::TContrStatusBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OVStatusBar"));
    // Every slot starts at -1, matching PicturePanel's own empty value.
    m_images.fill(-1);
    auto *stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    m_multi = new QWidget(this);
    auto *row = new QHBoxLayout(m_multi);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(0);
    for (int i = 0; i < kPanelCount; ++i) {
        const PanelDesign &d = kDesign[i];
        QWidget *panel = nullptr;
        if (d.kind == PanelKind::Picture) {
            panel = new PicturePanel(m_multi);
        } else {
            auto *label = new QLabel(QString::fromUtf8(d.text), m_multi);
            label->setFrameStyle(d.kind == PanelKind::Spacer ? QFrame::NoFrame : (QFrame::Panel | QFrame::Sunken));
            label->setAlignment(d.kind == PanelKind::CentredText ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
            label->setTextFormat(Qt::PlainText);
            label->setMinimumWidth(1);
            // The width-0 panel ignores its size hint, so a long text cannot widen the bar.
            label->setSizePolicy(d.width ? QSizePolicy::Fixed : QSizePolicy::Ignored, QSizePolicy::Preferred);
            panel = label;
        }
        panel->setObjectName(QStringLiteral("OVStatusBarPanel%1").arg(i));
        if (d.width)
            panel->setFixedWidth(d.width);
        // Only the width-0 panel gets stretch 1, so it alone takes up the bar's resizing.
        row->addWidget(panel, d.width ? 0 : 1);
        m_panels[static_cast<size_t>(i)] = panel;
    }
    stack->addWidget(m_multi);

    m_simpleLabel = new QLabel(this);
    m_simpleLabel->setTextFormat(Qt::PlainText);
    m_simpleLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_simpleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stack->addWidget(m_simpleLabel);
    // Starts with the panel row at full height.
    setShown(true);
}

QString TContrStatusBar::panelText(int panel) const
{
    if (panel < 0 || panel >= kPanelCount)
        return {};
    // qobject_cast yields null for a picture panel, so its text reads as empty.
    auto *label = qobject_cast<QLabel *>(m_panels[static_cast<size_t>(panel)]);
    return label ? label->text() : QString();
}

void TContrStatusBar::setPanelText(int panel, const QString &text)
{
    if (panel < 0 || panel >= kPanelCount)
        return;
    if (auto *label = qobject_cast<QLabel *>(m_panels[static_cast<size_t>(panel)])) {
        label->setText(text);
        // A fixed panel grows when its text is wider than the design width: never cut.
        if (const int design = kDesign[panel].width; design > 0 && kDesign[panel].kind != PanelKind::Spacer)
            label->setFixedWidth(qMax(design, label->fontMetrics().horizontalAdvance(text) + 12));
    }
}

void TContrStatusBar::setPanelImage(int panel, int imageIndex)
{
    if (panel < 0 || panel >= kPanelCount || kDesign[panel].kind != PanelKind::Picture)
        return;
    // An unchanged index skips the repaint.
    if (m_images[static_cast<size_t>(panel)] == imageIndex)
        return;
    m_images[static_cast<size_t>(panel)] = imageIndex;
    // The kind check above makes this slot a PicturePanel.
    auto *p = static_cast<PicturePanel *>(m_panels[static_cast<size_t>(panel)]);
    p->image = imageIndex;
    p->update();
}

int TContrStatusBar::panelImage(int panel) const
{
    return panel >= 0 && panel < kPanelCount ? m_images[static_cast<size_t>(panel)] : -1;
}

void TContrStatusBar::setSimplePanel(bool simple)
{
    m_simple = simple;
    // Page 0 is the panel row and page 1 the simple label, in the order the constructor added
    // them.
    static_cast<QStackedLayout *>(layout())->setCurrentIndex(simple ? 1 : 0);
}

QString TContrStatusBar::simpleText() const
{
    return m_simpleLabel->text();
}

void TContrStatusBar::setSimpleText(const QString &text)
{
    m_simpleLabel->setText(text);
}

void TContrStatusBar::setShown(bool shown)
{
    // When hidden, the bar keeps a 1-pixel strip rather than leaving the layout.
    setFixedHeight(shown ? 20 : 1);
    m_multi->setVisible(shown);
    m_simpleLabel->setVisible(shown && m_simple);
}

int TContrStatusBar::panelAt(const QPoint &pos) const
{
    // In simple mode the whole bar counts as panel 0.
    if (m_simple)
        return 0;
    for (int i = 0; i < kPanelCount; ++i) {
        const QWidget *p = m_panels[static_cast<size_t>(i)];
        // pos is in the bar's coordinates and the panel geometries are in m_multi's, hence the
        // mapping; a click on a margin falls through to -1.
        if (p->geometry().contains(m_multi->mapFrom(this, pos)))
            return i;
    }
    return -1;
}

void TContrStatusBar::mousePressEvent(QMouseEvent *event)
{
    const int panel = panelAt(event->position().toPoint());
    // A click outside every panel emits nothing, but the base handler still runs.
    if (panel >= 0)
        emit panelClicked(panel, event->button());
    QWidget::mousePressEvent(event);
}

} // namespace ov::app
