/*
 * Declares the gallery dialog. The constructor creates and lays out the public widgets, and the
 * private members carry one run from GenHTMLButtonClick through fileFinished to runEnded.
 */
#pragma once

#include "app/dialogs/BaseModalForm.h"
#include "batch/BatchPage.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace ov::app {
class ProgressRef;
}
namespace ov::document {
class THistoryCombo;
}

namespace ov::batch {

// The one-page HTML gallery: thumbnails and copies of the chosen pictures in a folder and a
// page that links them, written once when the run has ended.
class TImgGalBMForm : public app::TBaseModalForm
{
    Q_OBJECT
public:
    explicit TImgGalBMForm(const BatchServices &services, QWidget *owner = nullptr);
    ~TImgGalBMForm() override;

    QListWidget *FilesListBox;
    QPushButton *ImgGalOpenBitBtn;
    QPushButton *ClearListButton;
    QPushButton *ImgGalPreviewButton;
    QLineEdit *TitleEdit;
    QSpinBox *ColEdit;
    QSpinBox *BorderEdit;
    QSpinBox *CellpaddingEdit;
    QSpinBox *PWidthEdit;
    QSpinBox *PHeightEdit;
    document::THistoryCombo *SaveHistoryCombo;
    QPushButton *GalPathBitBtn;
    QCheckBox *AbsPathCheckBox;
    QLineEdit *FNameEdit;
    QPushButton *GenHTMLButton;
    QPushButton *ErgHTMLButton;
    QPushButton *CancelCloseButton;

    void AddFiles(const QStringList &files);
    void GenHTMLButtonClick();
    // done, closeEvent and setControlsEnabled all rely on this to block closing and to keep the
    // generate button usable as cancel.
    bool RunActive() const { return m_controller->active(); }
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString text(const char *key, const QString &fallback);
    void message(const QString &text);
    void setControlsEnabled(bool on);
    void runEnded();
    QString pageFile() const;

    BatchServices m_services;
    // Created with the form as its parent.
    RunController *m_controller;
    // Holds a value only from the start of a run until runEnded.
    std::unique_ptr<app::ProgressRef> m_progress;
    // The list as it stood at the start of a run; fileFinished indexes and outcomes map into it by
    // position.
    QStringList m_entries;
    QString m_template;
    // Empty until the first run; from then on pageFile uses it instead of the combo's text.
    QString m_folder;
    // The answer about existing targets, reused when the page is written.
    bool m_replace = false;
    QString m_genCaption;
};

} // namespace ov::batch
