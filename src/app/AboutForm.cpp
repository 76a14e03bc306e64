#include "app/AboutForm.h"

#include "app/workspace/ProgramImages.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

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
        p.translate(2, height() - 4);
        p.rotate(-90);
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
    picture->installEventFilter(this);
    m_picture = picture;
    row->addWidget(new VerticalLine(QStringLiteral("© Velantic"), this));
    row->addWidget(picture);
    outer->addLayout(row);
    auto *build = new QLabel(QStringLiteral("Compilierung: ") + version, this);
    build->setObjectName(QStringLiteral("VersionLabel"));
    Language().AfterApply = [this, build, version] {
        const QString caption = Language().GetText(QStringLiteral("about_build_caption"));
        build->setText((caption.isEmpty() ? QStringLiteral("Compilierung: ") : caption) + version);
    };
    outer->addWidget(build);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    outer->addWidget(buttons);
    if (owner)
        move(owner->geometry().center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));
    Language().components().addDescendants(this);
    TranslateNow();
}

bool TAboutDlgBMForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressOffset = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - pos();
            return true;
        }
        if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
            move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_pressOffset);
            return true;
        }
    }
    return TBaseModalForm::eventFilter(watched, event);
}

} // namespace ov::app
