/*
 * Builds the about dialog: a row with the maker's line, written upwards beside the product
 * picture, then the product link, the build line and an OK button. The dialog installs itself as
 * event filter on the picture and on the link. eventFilter opens the link on a left release over
 * it, opens the credits box on a Ctrl+Alt right release over the picture, and moves the whole
 * dialog while the picture is dragged with the left button. The build line's text is kept in a
 * language AfterApply hook, so it follows the chosen language.
 */
#include "app/AboutForm.h"

#include "app/workspace/ProgramImages.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/DesktopOpen.h"

namespace ov::app {

namespace {

// The maker's line, written upwards beside the picture.
class VerticalLine : public QWidget
{
public:
    explicit VerticalLine(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setFixedWidth(18);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QColor(90, 90, 90));
        // The origin moves to the bottom-left corner, 2 pixels in and 4 up. Rotating by -90° makes
        // the text run bottom to top.
        p.translate(2, height() - 4);
        p.rotate(-90);
        // The rect is height() - 8 long, so the text ends 4 pixels below the top edge, matching
        // the 4-pixel start at the bottom.
        p.drawText(QRect(0, 0, height() - 8, 14), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
};

} // namespace

TAboutDlgBMForm::TAboutDlgBMForm(const QString &version, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TAboutDlgBMForm"), QStringLiteral("AboutMultiLanguage"),
                     QStringLiteral("Set_AboutDlgForm_Title"), owner)
{
    setWindowTitle(QStringLiteral("Info über Orvisto 5.0"));
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProductImage"));
    picture->setPixmap(productPicture(QSize(288, 110)));
    picture->setCursor(Qt::SizeAllCursor);
    // The filter sends the picture's presses, moves and releases to eventFilter, which drives both
    // dragging and the credits gesture.
    picture->installEventFilter(this);
    m_picture = picture;
    row->addWidget(new VerticalLine(QStringLiteral("© Velantic"), this));
    row->addWidget(picture);
    outer->addLayout(row);
    // The product's web page: blue, red while the pointer is over it.
    auto *link = new QLabel(QLatin1String(kProductPage), this);
    link->setObjectName(QStringLiteral("WebLinkLabel"));
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QLabel { color: blue; text-decoration: underline; } QLabel:hover { color: red; }"));
    // The link's left-button release is caught in eventFilter, which opens kProductPage.
    link->installEventFilter(this);
    m_link = link;
    outer->addWidget(link);
    auto *build = new QLabel(QStringLiteral("Compilierung: ") + version, this);
    build->setObjectName(QStringLiteral("VersionLabel"));
    // Assigning AfterApply replaces any earlier hook. The lambda captures the label and version,
    // and falls back to the German caption when the language has no text for about_build_caption.
    Language().AfterApply = [this, build, version] {
        const QString caption = Language().GetText(QStringLiteral("about_build_caption"));
        build->setText((caption.isEmpty() ? QStringLiteral("Compilierung: ") : caption) + version);
    };
    outer->addWidget(build);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    outer->addWidget(buttons);
    // Centres on the owner. For example, an owner centre of (640, 400) with a size hint of 300 x
    // 200 moves the dialog to (490, 300).
    if (owner)
        move(owner->geometry().center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));
    Language().components().addDescendants(this);
    TranslateNow();
}

void TAboutDlgBMForm::showCredits()
{
    // The box is modal and lives on the stack. exec() returns once it is dismissed.
    QMessageBox box(QMessageBox::Information, windowTitle(),
                    QStringLiteral("Orvisto 5.0\n\nVelantic\n\nIdee, Entwurf und Programmierung: das Orvisto-Team\n"
                                   "Bildformate: libjpeg-turbo, giflib, libpng, zlib, libdeflate\nOberfläche: Qt"),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("CreditsBox"));
    // 200 pixels left of and above the screen's centre.
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    box.move(screen.center() - QPoint(200, 200));
    box.exec();
}

bool TAboutDlgBMForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_link && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        ov::platform::openUrlWithDesktop(QLatin1String(kProductPage));
        return true;
    }
    // This test comes before the drag handling, so the credits release is consumed before any
    // other picture handling. Every other release falls through.
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton && (mouse->modifiers() & Qt::ControlModifier)
            && (mouse->modifiers() & Qt::AltModifier)) {
            showCredits();
            return true;
        }
    }
    if (watched == m_picture) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Any button press on the picture is consumed. The stored offset between the pointer
            // and the dialog's position keeps the grabbed point under the pointer while dragging.
            m_pressOffset = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - pos();
            return true;
        }
        // Only moves with the left button held drag the dialog; a right-button drag does nothing.
        if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
            move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_pressOffset);
            return true;
        }
    }
    // Everything not handled here goes to the base form's filter.
    return TBaseModalForm::eventFilter(watched, event);
}

} // namespace ov::app
