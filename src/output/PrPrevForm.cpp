#include "output/PrPrevForm.h"

#include <QAction>
#include <QDateTime>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace ov::output {

TPrPrevForm::TPrPrevForm(QPrinter *printer, std::function<bool(QPrinter *)> paint, std::function<void()> printNow,
                         QWidget *parent)
    : QWidget(parent, Qt::Window), m_paint(std::move(paint)), m_printNow(std::move(printNow))
{
    setObjectName(QStringLiteral("TPrPrevForm"));
    setWindowTitle(QStringLiteral("Druckvorschau"));
    resize(691, 535);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    auto *bar = new QHBoxLayout;
    const auto button = [&](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
    };
    button(PPSDimButton, "PPSDimButton", QString::fromUtf8("Seitengrösse"));
    button(PPWholeSiteButton, "PPWholeSiteButton", QString::fromUtf8("Blattgrösse"));
    button(PPOrigDimButton, "PPOrigDimButton", QString::fromUtf8("Originalgrösse"));
    button(PPMinButton, "PPMinButton", QStringLiteral("Verkleinern -"));
    button(PPPlusButton, "PPPlusButton", QString::fromUtf8("Vergrössern +"));
    bar->addStretch();
    button(PrintDocBitBtn, "PrintDocBitBtn", QStringLiteral("&Drucken"));
    PrintDocBitBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    button(PPCloseBitBtn, "PPCloseBitBtn", QStringLiteral("&Schliessen"));
    PPCloseBitBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    outer->addLayout(bar);

    PicQRPreview = new QPrintPreviewWidget(printer, this);
    PicQRPreview->setObjectName(QStringLiteral("PicQRPreview"));
    outer->addWidget(PicQRPreview, 1);

    PrPrevStatusBar = new QStatusBar(this);
    PrPrevStatusBar->setObjectName(QStringLiteral("PrPrevStatusBar"));
    PrPrevStatusBar->setSizeGripEnabled(false);
    const int widths[4] = {130, 60, 50, 50};
    for (int i = 0; i < 4; ++i) {
        panels[i] = new QLabel(PrPrevStatusBar);
        panels[i]->setMinimumWidth(widths[i]);
        panels[i]->setFrameShape(QFrame::Panel);
        panels[i]->setFrameShadow(QFrame::Sunken);
        if (i < 2)
            panels[i]->setAlignment(Qt::AlignCenter);
        PrPrevStatusBar->addWidget(panels[i]);
    }
    outer->addWidget(PrPrevStatusBar);

    // The page's context menu holds the same commands.
    PreviewPopupMenu = new QMenu(this);
    PreviewPopupMenu->setObjectName(QStringLiteral("PreviewPopupMenu"));
    const auto entry = [&](const char *name, const QString &caption, void (TPrPrevForm::*slot)()) {
        QAction *a = PreviewPopupMenu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    entry("SiteDimMenuItem", QString::fromUtf8("Seitengrösse"), &TPrPrevForm::PPSDimButtonClick);
    entry("DocDimMenuItem", QString::fromUtf8("Blattgrösse"), &TPrPrevForm::PPWholeSiteButtonClick);
    entry("OrigDimMenuItem", QString::fromUtf8("Originalgrösse"), &TPrPrevForm::PPOrigDimButtonClick);
    entry("MinDimMenuItem", QStringLiteral("Verkleinern -"), &TPrPrevForm::PPMinButtonClick);
    entry("PlusDimMenuItem", QString::fromUtf8("Vergrössern +"), &TPrPrevForm::PPPlusButtonClick);
    PreviewPopupMenu->addSeparator();
    entry("PrPrevPrintMenuItem", QStringLiteral("Drucken"), &TPrPrevForm::PrintDocBitBtnClick);
    QAction *close = PreviewPopupMenu->addAction(QStringLiteral("Schliessen"));
    close->setObjectName(QStringLiteral("CloseMenuItem"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    // The preview's own page view takes the clicks, so the menu hangs on it.
    QWidget *pageView = PicQRPreview->findChild<QGraphicsView *>();
    if (!pageView)
        pageView = PicQRPreview;
    pageView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pageView, &QWidget::customContextMenuRequested, this,
            [this, pageView](const QPoint &at) { PreviewPopupMenu->popup(pageView->mapToGlobal(at)); });

    connect(PPSDimButton, &QPushButton::clicked, this, &TPrPrevForm::PPSDimButtonClick);
    connect(PPWholeSiteButton, &QPushButton::clicked, this, &TPrPrevForm::PPWholeSiteButtonClick);
    connect(PPOrigDimButton, &QPushButton::clicked, this, &TPrPrevForm::PPOrigDimButtonClick);
    connect(PPMinButton, &QPushButton::clicked, this, &TPrPrevForm::PPMinButtonClick);
    connect(PPPlusButton, &QPushButton::clicked, this, &TPrPrevForm::PPPlusButtonClick);
    connect(PrintDocBitBtn, &QPushButton::clicked, this, &TPrPrevForm::PrintDocBitBtnClick);
    connect(PPCloseBitBtn, &QPushButton::clicked, this, &QWidget::close);

    connect(PicQRPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) {
        panels[2]->setText(QStringLiteral("0%"));
        if (m_paint && !m_paint(p))
            emit paintFailed();
        pagesReady();
    });

    DateTimeTimer = new QTimer(this);
    DateTimeTimer->setInterval(1000);
    connect(DateTimeTimer, &QTimer::timeout, this, &TPrPrevForm::tick);
    DateTimeTimer->start();

    m_lang.components().addDescendants(this);
    m_lang.ApplyCurrentLanguage();
}

TPrPrevForm::~TPrPrevForm() = default;

void TPrPrevForm::showEvent(QShowEvent *event)
{
    tick(); // the clock shows at once, not only after the first second
    QWidget::showEvent(event);
}

void TPrPrevForm::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    panels[0]->setText(locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("  ")
                       + locale.toString(now.time(), QLocale::LongFormat));
}

void TPrPrevForm::pagesReady()
{
    QString page = m_lang.GetText(QStringLiteral("prprev_page_count"));
    if (!page.contains(QLatin1String("%1")))
        page = QStringLiteral("%1 Seite");
    panels[1]->setText(page.arg(qMax(1, PicQRPreview->pageCount())));
    // Done: the progress panel loses its bevel.
    panels[2]->setText(QStringLiteral("100%"));
    panels[2]->setFrameShape(QFrame::NoFrame);
}

void TPrPrevForm::PPSDimButtonClick()
{
    PicQRPreview->fitToWidth();
}

void TPrPrevForm::PPWholeSiteButtonClick()
{
    PicQRPreview->fitInView();
}

void TPrPrevForm::PPOrigDimButtonClick()
{
    PicQRPreview->setZoomFactor(1.0);
}

void TPrPrevForm::PPMinButtonClick()
{
    // Ten percentage points, never below ten percent.
    PicQRPreview->setZoomFactor(qMax(0.1, (zoomPercent() - 10) / 100.0));
}

void TPrPrevForm::PPPlusButtonClick()
{
    PicQRPreview->setZoomFactor(qMin(10.0, (zoomPercent() + 10) / 100.0));
}

int TPrPrevForm::zoomPercent() const
{
    return qRound(PicQRPreview->zoomFactor() * 100);
}

void TPrPrevForm::PrintDocBitBtnClick()
{
    panels[2]->setFrameShape(QFrame::Panel);
    if (m_printNow)
        m_printNow();
}

} // namespace ov::output
