#pragma once

#include "app/dialogs/BaseModalForm.h"
#include "batch/BatchPage.h"

#include <array>

class QPushButton;
class QStackedWidget;
class QTabBar;

namespace ov::batch {

class TFileKonvertForm;
class TDirKonvertForm;
class TMultiKonvertForm;
class TThumbBMForm;

// The conversion dialog: a tab strip of four pages, each made when its tab is first shown and
// kept until the dialog closes. It refuses to close while any page runs.
class TAllKonvBMForm : public app::TBaseModalForm
{
    Q_OBJECT
public:
    explicit TAllKonvBMForm(const BatchServices &services, QWidget *owner = nullptr);
    ~TAllKonvBMForm() override;

    void SetPage(int index);
    QTabBar *KonvTabSet;
    QPushButton *AllKonvCloseButton;

    TFileKonvertForm *FilePage() const;
    TDirKonvertForm *DirPage() const;
    TMultiKonvertForm *MultiPage() const;
    TThumbBMForm *ThumbPage() const;
    bool RunActive() const;

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void KonvTabSetClick();

    BatchServices m_services;
    QStackedWidget *m_area;
    std::array<TKonvPage *, 4> m_pages{};
};

} // namespace ov::batch
