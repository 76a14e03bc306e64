/*
 * Shows a stacked page area above a strip of four tabs with a close button beside it. Each tab
 * change runs KonvTabSetClick, which makes the page for that tab on first use, registers it for
 * translation, shows it, gives it focus and names the dialog after it. The pages live in m_pages
 * by tab index until the dialog goes; done and closeEvent both refuse to close while any made page
 * is running and otherwise store each page's log settings first.
 */
#include "batch/AllKonvForm.h"

#include "batch/KonvertPages.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace ov::batch {

namespace {

// Indexed by tab, in the same order as the tabs and m_pages; an empty text for a key falls back to
// the design title of the same index.
const char *const kTitleKeys[] = {"Set_FileKonvForm_Title", "Set_DirKonvForm_Title", "Set_MultiKonvForm_Title",
                                  "Set_ThumbForm_Title"};
const char *const kDesignTitles[] = {"Datei konvertieren", "Verzeichnis konvertieren", "Ausgewählte Dateien konvertieren",
                                     "Thumbnails erstellen"};

} // namespace

TAllKonvBMForm::TAllKonvBMForm(const BatchServices &services, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TAllKonvBMForm"), QStringLiteral("AllKonvMultiLanguage"),
                     QStringLiteral("Set_AllKonvForm_Title"), owner),
      m_services(services)
{
    setObjectName(QStringLiteral("TAllKonvBMForm"));
    setWindowTitle(QStringLiteral("Konvertieren"));
    m_area = new QStackedWidget(this);
    KonvTabSet = new QTabBar(this);
    KonvTabSet->setObjectName(QStringLiteral("KonvTabSet"));
    // The tabs sit under the page area with their shape turned down, as the bottom row of the
    // dialog.
    KonvTabSet->setShape(QTabBar::RoundedSouth);
    KonvTabSet->setUsesScrollButtons(false);
    KonvTabSet->setExpanding(false);
    for (const char *tab : {"Einzelne Datei", "Gesamtes Verzeichnis", "Ausgewählte Dateien", "Thumbnails"})
        KonvTabSet->addTab(QString::fromUtf8(tab));
    AllKonvCloseButton = new QPushButton(QStringLiteral("S&chließen"), this);
    AllKonvCloseButton->setObjectName(QStringLiteral("AllKonvCloseButton"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(KonvTabSet, 1);
    bottom->addWidget(AllKonvCloseButton);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_area, 1);
    outer->addLayout(bottom);
    resize(720, 440);

    // The close button goes through reject and so through done, which keeps the dialog open during
    // a run.
    connect(AllKonvCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(KonvTabSet, &QTabBar::currentChanged, this, [this] { KonvTabSetClick(); });
    // The tab strip's texts come from the script too; the page in front names the dialog.
    Language().AfterApply = [this] {
        // The keys are caption_konv_tab_0 to caption_konv_tab_3; an empty text leaves that tab's
        // current caption.
        for (int i = 0; i < KonvTabSet->count(); ++i) {
            const QString tab = Language().GetText(QStringLiteral("caption_konv_tab_%1").arg(i));
            if (!tab.isEmpty())
                KonvTabSet->setTabText(i, tab);
        }
    };
    Language().components().addDescendants(this);
    // Makes and shows page 0 before the first translation, since no tab change has been signalled
    // yet.
    KonvTabSetClick();
    TranslateNow();
}

TAllKonvBMForm::~TAllKonvBMForm() = default;

// Each accessor gives null until its tab has been shown once.
TFileKonvertForm *TAllKonvBMForm::FilePage() const { return static_cast<TFileKonvertForm *>(m_pages[0]); }
TDirKonvertForm *TAllKonvBMForm::DirPage() const { return static_cast<TDirKonvertForm *>(m_pages[1]); }
TMultiKonvertForm *TAllKonvBMForm::MultiPage() const { return static_cast<TMultiKonvertForm *>(m_pages[2]); }
TThumbBMForm *TAllKonvBMForm::ThumbPage() const { return static_cast<TThumbBMForm *>(m_pages[3]); }

void TAllKonvBMForm::SetPage(int index)
{
    // When the tab is already current nothing happens and the page's focus is left alone;
    // otherwise the tab change runs KonvTabSetClick.
    if (index == KonvTabSet->currentIndex())
        return;
    KonvTabSet->setCurrentIndex(index);
}

void TAllKonvBMForm::KonvTabSetClick()
{
    const int index = KonvTabSet->currentIndex();
    // The tab bar reports -1 when no tab is current, and any index outside 0 to 3 is ignored.
    if (index < 0 || index > 3)
        return;
    // A reference into the array, so the new page is stored in place and made only once.
    TKonvPage *&page = m_pages[std::size_t(index)];
    if (!page) {
        switch (index) {
        case 0: page = new TFileKonvertForm(m_services, m_area); break;
        case 1: page = new TDirKonvertForm(m_services, m_area); break;
        case 2: page = new TMultiKonvertForm(m_services, m_area); break;
        default: page = new TThumbBMForm(m_services, m_area); break;
        }
        m_area->addWidget(page);
        Language().components().addDescendants(page);
        // Translating would replace the dialog's title, so it is kept across the call; the page's
        // own title is set below in any case.
        const QString title = windowTitle();
        TranslateNow();
        setWindowTitle(title);
    }
    m_area->setCurrentWidget(page);
    page->FocusFirst();
    const QString caption = Language().GetText(QLatin1String(kTitleKeys[index]));
    setWindowTitle(caption.isEmpty() ? QString::fromUtf8(kDesignTitles[index]) : caption);
}

bool TAllKonvBMForm::RunActive() const
{
    // Only pages already made are asked; a null slot is skipped.
    for (TKonvPage *p : m_pages)
        if (p && p->RunActive())
            return true;
    return false;
}

void TAllKonvBMForm::done(int result)
{
    // A run keeps its page alive; closing waits until it has ended or been cancelled.
    if (RunActive())
        return;
    for (TKonvPage *p : m_pages)
        if (p)
            p->StoreLogSettings();
    TBaseModalForm::done(result);
}

void TAllKonvBMForm::closeEvent(QCloseEvent *event)
{
    if (RunActive()) {
        // The window's own close button is refused during a run the same way.
        event->ignore();
        return;
    }
    TBaseModalForm::closeEvent(event);
}

} // namespace ov::batch
