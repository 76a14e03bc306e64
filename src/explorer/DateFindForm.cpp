/*
 * Builds the date-search dialog: a calendar with its on/off box, a place group whose read-only
 * path field holds either the standard-folders text or a chosen folder, eight type boxes plus an
 * "all" box, and three buttons. request later turns the path field's text into folders, so the
 * standard text in the field must match exactly what standardPlaceText returns. Each language pass
 * sets the calendar's locale and restores its marked day.
 */
#include "explorer/DateFindForm.h"

#include "app/dialogs/DialogService.h"
#include "i18n/LanguageHub.h"
#include "i18n/TextSource.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ov::explorer {

namespace {

// Shown for the standard place when the text source gives no translation.
const char *const kDesignPlaceText = "Standardverzeichnisse (Ablage, Autosave)";

// Every type box starts checked, so a fresh dialog searches all eight types.
QCheckBox *typeBox(QWidget *parent, const char *name, const char *caption)
{
    auto *box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(true);
    return box;
}

} // namespace

TDateFindBMForm::TDateFindBMForm(Services services, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TDateFindBMForm"), QStringLiteral("DateFindMultiLanguage"),
                     QStringLiteral("Set_DateFindForm_Title"), owner),
      m_s(std::move(services))
{
    setObjectName(QStringLiteral("TDateFindBMForm"));
    setWindowTitle(QStringLiteral("Nach Datum suchen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetHelpTopic(QStringLiteral("extratools.htm"));

    auto *outer = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns);

    auto *dateColumn = new QVBoxLayout;
    CheckDateCheckBox = new QCheckBox(QString::fromUtf8("Datum ber&ücksichtigen"), this);
    CheckDateCheckBox->setObjectName(QStringLiteral("CheckDateCheckBox"));
    CheckDateCheckBox->setChecked(true);
    FindMonthCalendar = new QCalendarWidget(this);
    FindMonthCalendar->setObjectName(QStringLiteral("FindMonthCalendar"));
    FindMonthCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // An invalid today in the services falls back to the system date.
    FindMonthCalendar->setSelectedDate(m_s.today.isValid() ? m_s.today : QDate::currentDate());
    dateColumn->addWidget(CheckDateCheckBox);
    dateColumn->addWidget(FindMonthCalendar);
    dateColumn->addStretch();
    columns->addLayout(dateColumn);

    auto *placeColumn = new QVBoxLayout;
    FindArtRadioGroup = new QGroupBox(QStringLiteral("&Ort der Suche"), this);
    FindArtRadioGroup->setObjectName(QStringLiteral("FindArtRadioGroup"));
    auto *placeLayout = new QVBoxLayout(FindArtRadioGroup);
    DFStdDirRadioButton = new QRadioButton(QStringLiteral("&Standardverzeichnisse"), FindArtRadioGroup);
    DFStdDirRadioButton->setObjectName(QStringLiteral("DFStdDirRadioButton"));
    DFStdDirRadioButton->setChecked(true);
    DFUserDirRadioButton = new QRadioButton(QStringLiteral("&Benutzerdefiniertes Verzeichnis"), FindArtRadioGroup);
    DFUserDirRadioButton->setObjectName(QStringLiteral("DFUserDirRadioButton"));
    placeLayout->addWidget(DFStdDirRadioButton);
    placeLayout->addWidget(DFUserDirRadioButton);
    auto *pathLabel = new QLabel(QStringLiteral("Suchpfad:"), FindArtRadioGroup);
    pathLabel->setObjectName(QStringLiteral("DFFindPathLabel"));
    DFFindPathEdit = new QLineEdit(FindArtRadioGroup);
    DFFindPathEdit->setObjectName(QStringLiteral("DFFindPathEdit"));
    // Read-only, so the field changes only through the two radio buttons: it holds either the
    // standard text or whatever the folder chooser returned.
    DFFindPathEdit->setReadOnly(true);
    DFFindPathEdit->setMinimumWidth(260);
    placeLayout->addWidget(pathLabel);
    placeLayout->addWidget(DFFindPathEdit);
    placeColumn->addWidget(FindArtRadioGroup);

    auto *types = new QGroupBox(QStringLiteral("Zu suchende &Typen"), this);
    types->setObjectName(QStringLiteral("DFTypesGroupBox"));
    auto *grid = new QGridLayout(types);
    DFBmpCheckBox = typeBox(types, "DFBmpCheckBox", "&BMP");
    DFJpgCheckBox = typeBox(types, "DFJpgCheckBox", "&JPG");
    DFGifCheckBox = typeBox(types, "DFGifCheckBox", "&GIF");
    DFWmfCheckBox = typeBox(types, "DFWmfCheckBox", "&WMF");
    DFEmfCheckBox = typeBox(types, "DFEmfCheckBox", "&EMF");
    DFIcoCheckBox = typeBox(types, "DFIcoCheckBox", "&ICO");
    DFOvgCheckBox = typeBox(types, "DFOvgCheckBox", "O&VG");
    DFPngCheckBox = typeBox(types, "DFPngCheckBox", "&PNG");
    DFAllCheckBox = typeBox(types, "DFAllCheckBox", "&Alle");
    const QCheckBox *order[] = {DFBmpCheckBox, DFJpgCheckBox, DFGifCheckBox, DFWmfCheckBox, DFEmfCheckBox,
                                DFIcoCheckBox, DFOvgCheckBox, DFPngCheckBox, DFAllCheckBox};
    // Nine boxes in three rows of three: index i goes to row i / 3 and column i % 3, so "&Alle" at
    // index 8 lands in row 2, column 2.
    for (int i = 0; i < 9; ++i)
        grid->addWidget(const_cast<QCheckBox *>(order[i]), i / 3, i % 3);
    placeColumn->addWidget(types);
    placeColumn->addStretch();
    columns->addLayout(placeColumn);

    auto *buttons = new QHBoxLayout;
    DFSystemSearchButton = new QPushButton(QStringLiteral("Systemweit suchen"), this);
    DFSystemSearchButton->setObjectName(QStringLiteral("DFSystemSearchButton"));
    DFSystemSearchButton->setEnabled(static_cast<bool>(m_s.systemSearch));
    DFSearchButton = new QPushButton(QStringLiteral("&Suchen"), this);
    DFSearchButton->setObjectName(QStringLiteral("DFSearchButton"));
    DFSearchButton->setDefault(true);
    DFCancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    DFCancelButton->setObjectName(QStringLiteral("DFCancelButton"));
    buttons->addWidget(DFSystemSearchButton);
    buttons->addStretch();
    buttons->addWidget(DFSearchButton);
    buttons->addWidget(DFCancelButton);
    outer->addLayout(buttons);

    // Unticking the date box greys out the calendar; request still reads its date, together with
    // CheckDate false.
    connect(CheckDateCheckBox, &QCheckBox::toggled, FindMonthCalendar, &QWidget::setEnabled);
    // Only clicks on "&Alle" set the eight boxes; unticking a single type does not clear "&Alle",
    // and request does not read "&Alle" itself.
    connect(DFAllCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        for (QCheckBox *box : {DFBmpCheckBox, DFJpgCheckBox, DFGifCheckBox, DFWmfCheckBox, DFEmfCheckBox,
                               DFIcoCheckBox, DFOvgCheckBox, DFPngCheckBox})
            box->setChecked(on);
    });
    connect(DFStdDirRadioButton, &QRadioButton::clicked, this, [this] { DFFindPathEdit->setText(standardPlaceText()); });
    // The chooser's result replaces the field even when it is empty, and foldersOfPlace turns an
    // empty field into no folders.
    connect(DFUserDirRadioButton, &QRadioButton::clicked, this, &TDateFindBMForm::chooseUserFolder);
    connect(DFSystemSearchButton, &QPushButton::clicked, this, [this] {
        if (m_s.systemSearch)
            m_s.systemSearch();
    });
    // Searching only accepts the dialog; the caller reads request and runs the search.
    connect(DFSearchButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(DFCancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The calendar names its months and days in the program's language.
    Language().AfterApply = [this] {
        // The language index picks the locale in this order; an index outside 0 to 4 falls back to
        // German.
        static const QLocale::Language byIndex[] = {QLocale::German, QLocale::English, QLocale::Italian,
                                                    QLocale::Spanish, QLocale::French};
        const int index = ov::i18n::LanguageHub::instance().LanguageIndex();
        FindMonthCalendar->setLocale(QLocale(index >= 0 && index < 5 ? byIndex[index] : QLocale::German));
        // A new first day of the week moves the days, but not the marked cell: mark it again.
        const QDate day = FindMonthCalendar->selectedDate();
        // Setting the same date alone would change nothing, hence the detour through the next day.
        FindMonthCalendar->setSelectedDate(day.addDays(1));
        FindMonthCalendar->setSelectedDate(day);
    };
    Language().components().addDescendants(this);
    TranslateNow();
    // Filled only after TranslateNow, so the field holds the standard text as standardPlaceText
    // returns it then; request compares the field with that same text.
    DFFindPathEdit->setText(standardPlaceText());
}

QString TDateFindBMForm::standardPlaceText() const
{
    // A missing text source or an empty translation falls back to the German design text.
    const QString text = m_s.texts ? m_s.texts->GetText(QStringLiteral("set_FindPath_txt")) : QString();
    return text.isEmpty() ? QString::fromUtf8(kDesignPlaceText) : text;
}

void TDateFindBMForm::chooseUserFolder()
{
    const QString caption = m_s.texts ? m_s.texts->GetText(QStringLiteral("select_udfindpath_txt")) : QString();
    // Without a dialog service the field is emptied.
    const QString folder = m_s.dialogs ? m_s.dialogs->chooseFolder(this, caption) : QString();
    DFFindPathEdit->setText(folder);
}

TFindOptions TDateFindBMForm::request() const
{
    TFindOptions o;
    o.Date = FindMonthCalendar->selectedDate();
    o.CheckDate = CheckDateCheckBox->isChecked();
    o.Bmp = DFBmpCheckBox->isChecked();
    o.Jpg = DFJpgCheckBox->isChecked();
    o.Gif = DFGifCheckBox->isChecked();
    o.Wmf = DFWmfCheckBox->isChecked();
    o.Emf = DFEmfCheckBox->isChecked();
    o.Ico = DFIcoCheckBox->isChecked();
    o.Ovg = DFOvgCheckBox->isChecked();
    o.Png = DFPngCheckBox->isChecked();
    // The place field decides the folders: if it equals the standard text it means the Autosave
    // and output folders, otherwise it names one folder itself.
    o.Folders = foldersOfPlace(DFFindPathEdit->text(), standardPlaceText(), m_s.autosaveFolder, m_s.outDir);
    return o;
}

} // namespace ov::explorer
