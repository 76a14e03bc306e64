#pragma once

#include "app/dialogs/BaseDockForm.h"
#include "app/dialogs/BaseModalForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace ov::platform {
class Registry;
}

namespace ov::tools {

class TextOutputModel;

// "Text finden": what to look for and where. Kept for the program run with its contents.
class TFindOptBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    // With a registry the place box remembers the last places (section "FindPlace").
    explicit TFindOptBMForm(ov::platform::Registry *registry = nullptr, QWidget *owner = nullptr);

    // Takes the place into the history (and the registry) once a search starts.
    void rememberPlace();

    QLineEdit *FindTextEdit = nullptr;
    QComboBox *FndPlcHistoryCombo = nullptr;
    QCheckBox *OnlyFileCheckBox = nullptr;
    QCheckBox *CaseSensCheckBox = nullptr;
    QCheckBox *ChkSubDirsCheckBox = nullptr;
    QPushButton *PathOrFileBitBtn = nullptr;
    QPushButton *FndTxtOkButton = nullptr;

signals:
    void placeButtonClicked();
};

// "Suchen": the running search's text, place and hit count, with "Abbrechen".
class TFindProcessForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    TFindProcessForm(const QString &text, const QString &place, QWidget *owner = nullptr);
    void setHits(qint64 hits);

signals:
    void stopRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QLabel *m_hits = nullptr;
};

// The text-output pane: the search results, docked at the bottom of the main window.
class TFileOutputBDForm : public ov::app::TBaseDockForm
{
    Q_OBJECT
public:
    TFileOutputBDForm(TextOutputModel *model, QWidget *mainWindow);

    QListView *FleOutpListBox = nullptr;
    QAction *AppendAction = nullptr;

signals:
    void openRequested(int row);
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace ov::tools
