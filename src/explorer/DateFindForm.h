#pragma once

#include "app/dialogs/BaseModalForm.h"
#include "explorer/DateSearch.h"

#include <QDate>

#include <functional>

class QCalendarWidget;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ov::app {
class IDialogService;
}
namespace ov::i18n {
class ITextSource;
}

namespace ov::explorer {

// "Nach Datum suchen": the day, the place (the standard folders or one chosen folder) and the
// types; "&Suchen" confirms. "Systemweit suchen" opens the desktop's own file search and
// leaves the dialog open. Qt centres it on the window that opens it.
class TDateFindBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    struct Services
    {
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        QDate today;
        QString autosaveFolder;
        QString outDir;
        // Null: no file-search program, the button is disabled.
        std::function<void()> systemSearch;
    };
    explicit TDateFindBMForm(Services services, QWidget *owner = nullptr);

    // The request as the fields stand (what "&Suchen" hands on).
    TFindOptions request() const;

    QCheckBox *CheckDateCheckBox;
    QCalendarWidget *FindMonthCalendar;
    QGroupBox *FindArtRadioGroup;
    QRadioButton *DFStdDirRadioButton;
    QRadioButton *DFUserDirRadioButton;
    QLineEdit *DFFindPathEdit;
    QCheckBox *DFBmpCheckBox, *DFJpgCheckBox, *DFGifCheckBox, *DFWmfCheckBox, *DFEmfCheckBox, *DFIcoCheckBox,
        *DFOvgCheckBox, *DFPngCheckBox, *DFAllCheckBox;
    QPushButton *DFSystemSearchButton;
    QPushButton *DFSearchButton;
    QPushButton *DFCancelButton;

private:
    QString standardPlaceText() const;
    void chooseUserFolder();

    Services m_s;
};

} // namespace ov::explorer
