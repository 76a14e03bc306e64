#pragma once

#include "i18n/WindowTranslator.h"

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QStatusBar;
class QTimer;

namespace ov::output {

// The print preview: the page as it will print, zoom buttons (page width, whole page,
// original size, -10 and +10 percentage points), print and close, the same entries in the
// page's context menu, and a status bar with the clock, the page count and the progress.
class TPrPrevForm : public QWidget
{
    Q_OBJECT
public:
    // paint draws the page onto the preview's printer; printNow prints at once with the
    // options as they are then.
    TPrPrevForm(QPrinter *printer, std::function<bool(QPrinter *)> paint, std::function<void()> printNow,
                QWidget *parent = nullptr);
    ~TPrPrevForm() override;

    QPrintPreviewWidget *PicQRPreview = nullptr;
    QPushButton *PPSDimButton = nullptr, *PPWholeSiteButton = nullptr, *PPOrigDimButton = nullptr,
                *PPMinButton = nullptr, *PPPlusButton = nullptr, *PrintDocBitBtn = nullptr, *PPCloseBitBtn = nullptr;
    QMenu *PreviewPopupMenu = nullptr;
    QStatusBar *PrPrevStatusBar = nullptr;
    QLabel *panels[4] = {};
    QTimer *DateTimeTimer = nullptr;

    void PPSDimButtonClick();
    void PPWholeSiteButtonClick();
    void PPOrigDimButtonClick();
    void PPMinButtonClick();
    void PPPlusButtonClick();
    void PrintDocBitBtnClick();
    // The zoom in percent.
    int zoomPercent() const;

    ov::i18n::WindowTranslator &Language() { return m_lang; }

signals:
    // A page could not be drawn.
    void paintFailed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tick();
    void pagesReady();

    std::function<bool(QPrinter *)> m_paint;
    std::function<void()> m_printNow;
    ov::i18n::WindowTranslator m_lang{this, QStringLiteral("PrPrevMultiLanguage"), QStringLiteral("Set_PrPrevForm_Titel")};
};

} // namespace ov::output
