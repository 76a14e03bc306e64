/*
 * Builds the gallery dialog: a list of pictures, table and thumbnail settings, and an output
 * folder and page name. Generating checks the folder, offering to create it, then the thumbnail
 * box and the index template; it turns the list into batch jobs, asks about existing targets and
 * hands the run to the RunController. fileFinished steps the progress window per job, and ended
 * leads to runEnded, which writes the page and enables the controls again. While a run is active,
 * the generate button cancels it and the dialog does not close.
 */
#include "batch/ImgGalForm.h"

#include "app/dialogs/DialogService.h"
#include "app/dialogs/ProgressForm.h"
#include "app/dialogs/SharedHelpers.h"
#include "batch/IndexPage.h"
#include "batch/PageRuns.h"
#include "document/HistoryCombo.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ov::batch {

using app::MsgButtons;
using app::MsgIcon;
using app::MsgResult;

namespace {

// Description and pattern alternate, separated by "|"; the third pair lists both picture types.
const QString kGalleryFilter = QStringLiteral(
    "JPEG-Grafikdateien (*.jpg)|*.jpg|Windows-Bitmap (*.bmp)|*.bmp|Alle unterstützten Formate (*.jpg, *.bmp)|*.jpg;*.bmp");

// Returning the widget lets creation and naming fit in one expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QSpinBox *spin(QWidget *parent, const char *name, int low, int high, int value)
{
    auto *s = named(new QSpinBox(parent), name);
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

} // namespace

TImgGalBMForm::TImgGalBMForm(const BatchServices &services, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TImgGalBMForm"), QStringLiteral("ImgGalMultiLanguage"),
                     QStringLiteral("Set_ImgGalForm_Title"), owner),
      m_services(services), m_controller(new RunController(this))
{
    // Used only when the services carry no registry; being static, it outlives every combo bound
    // to it.
    static platform::Registry memoryOnly{QString()};
    setObjectName(QStringLiteral("TImgGalBMForm"));
    setWindowTitle(QStringLiteral("Bilder-Galerie (HTML) erstellen"));
    FilesListBox = named(new QListWidget(this), "FilesListBox");
    ImgGalOpenBitBtn = named(new QPushButton(QStringLiteral("&Auswählen..."), this), "ImgGalOpenBitBtn");
    ImgGalOpenBitBtn->setDefault(true);
    ClearListButton = named(new QPushButton(QStringLiteral("Liste &leeren"), this), "ClearListButton");
    ImgGalPreviewButton = named(new QPushButton(QStringLiteral("&Vorschau"), this), "ImgGalPreviewButton");
    TitleEdit = named(new QLineEdit(this), "TitleEdit");
    ColEdit = spin(this, "ColEdit", 1, 1000, 1);
    BorderEdit = spin(this, "BorderEdit", 0, 20, 0);
    CellpaddingEdit = spin(this, "CellpaddingEdit", 0, 60, 0);
    // Zero lies within the range, but GenHTMLButtonClick refuses a zero width or height before any
    // job is built.
    PWidthEdit = spin(this, "PWidthEdit", 0, 500, 100);
    PHeightEdit = spin(this, "PHeightEdit", 0, 500, 100);
    SaveHistoryCombo = named(new document::THistoryCombo(services.registry ? *services.registry : memoryOnly, this),
                             "SaveHistoryCombo");
    SaveHistoryCombo->setRegistryPath(QStringLiteral("Software\\Velantic\\Orvisto\\5.0"));
    SaveHistoryCombo->setIniSection(QStringLiteral("HtmOutput"));
    // The combo starts with empty text rather than an entry from its stored history.
    SaveHistoryCombo->setCurrentText(QString());
    GalPathBitBtn = named(new QPushButton(QStringLiteral("..."), this), "GalPathBitBtn");
    GalPathBitBtn->setToolTip(QStringLiteral("Verzeichnis der Galerie wählen"));
    GalPathBitBtn->setMaximumWidth(32);
    AbsPathCheckBox = named(new QCheckBox(QStringLiteral("Absolute Pfadangabe in Indexfile"), this), "AbsPathCheckBox");
    FNameEdit = named(new QLineEdit(this), "FNameEdit");
    GenHTMLButton = named(new QPushButton(QStringLiteral("&HTML-Site generieren"), this), "GenHTMLButton");
    ErgHTMLButton = named(new QPushButton(QStringLiteral("&Ergebnis"), this), "ErgHTMLButton");
    CancelCloseButton = named(new QPushButton(QStringLiteral("&Schließen"), this), "CancelCloseButton");

    auto *listButtons = new QHBoxLayout;
    for (QPushButton *b : {ImgGalOpenBitBtn, ClearListButton, ImgGalPreviewButton})
        listButtons->addWidget(b);
    listButtons->addStretch();
    auto *grid = new QGridLayout;
    // The label becomes the field's buddy, so its "&" mnemonic focuses the field, which sits in
    // the next column and spans span columns.
    auto addRow = [&](int row, int col, const char *name, const QString &caption, QWidget *field, int span = 1) {
        auto *l = named(new QLabel(caption, this), name);
        l->setBuddy(field);
        grid->addWidget(l, row, col);
        grid->addWidget(field, row, col + 1, 1, span);
    };
    addRow(0, 0, "TitleLabel", QStringLiteral("&Titel:"), TitleEdit, 5);
    addRow(1, 0, "ColLabel", QStringLiteral("Spa&lten:"), ColEdit);
    addRow(1, 2, "BorderLabel", QStringLiteral("&Rahmen:"), BorderEdit);
    addRow(1, 4, "CellpaddingLabel", QStringLiteral("Spacing:"), CellpaddingEdit);
    addRow(2, 0, "PWidthLabel", QStringLiteral("Thumbnail-&Breite:"), PWidthEdit);
    addRow(2, 2, "PHeightLabel", QStringLiteral("Thumbnail-&Höhe:"), PHeightEdit);
    addRow(3, 0, "SaveLabel", QStringLiteral("&Galerie-Verzeichnis:"), SaveHistoryCombo, 4);
    grid->addWidget(GalPathBitBtn, 3, 5);
    addRow(4, 0, "FNameLabel", QStringLiteral("&Dateiname (ohne .htm):"), FNameEdit, 3);
    grid->addWidget(AbsPathCheckBox, 5, 1, 1, 5);
    grid->setColumnStretch(1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(GenHTMLButton);
    bottom->addWidget(ErgHTMLButton);
    bottom->addStretch();
    bottom->addWidget(CancelCloseButton);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(FilesListBox, 1);
    outer->addLayout(listButtons);
    outer->addLayout(grid);
    outer->addLayout(bottom);
    resize(560, 480);

    // The result button stays off until a run has left a page on disk; with the list still empty,
    // setControlsEnabled leaves only the open button and the list usable.
    ErgHTMLButton->setEnabled(false);
    setControlsEnabled(true);

    connect(ImgGalOpenBitBtn, &QPushButton::clicked, this, [this] {
        if (!m_services.dialogs)
            return;
        app::FileDialogRequest r;
        r.title = text("opendlg_gallery_pictures", QStringLiteral("Bilder für die Galerie auswählen"));
        r.filter = kGalleryFilter;
        r.filterIndex = 3;
        r.multiple = true;
        r.acceptLabel = text("opendlg_choice_btn", QString());
        // An empty selection changes nothing, because AddFiles returns at once.
        AddFiles(m_services.dialogs->openFiles(this, r).files);
    });
    connect(ClearListButton, &QPushButton::clicked, this, [this] {
        FilesListBox->clear();
        setControlsEnabled(true);
    });
    // When the list is not empty and nothing is selected, the first row is picked; a path that is
    // no longer a file, or a missing preview service, gives the "valid file" message.
    auto preview = [this] {
        if (FilesListBox->count() > 0 && !FilesListBox->currentItem())
            FilesListBox->setCurrentRow(0);
        const QListWidgetItem *item = FilesListBox->currentItem();
        if (item && QFileInfo(item->text()).isFile() && m_services.preview)
            m_services.preview(item->text());
        else
            message(text("showmsg_please_corfile", QStringLiteral("Bitte geben Sie eine gültige Datei an.")));
    };
    connect(ImgGalPreviewButton, &QPushButton::clicked, this, preview);
    connect(FilesListBox, &QListWidget::itemDoubleClicked, this, preview);
    connect(GalPathBitBtn, &QPushButton::clicked, this, [this] {
        if (!m_services.dialogs)
            return;
        const QString os = app::OsName();
        // Only the OS names "Windows XP" and "Unbekannt" get the older caption; the chosen folder
        // is stored with forward slashes.
        const bool newStyle = os != QLatin1String("Windows XP") && os != QLatin1String("Unbekannt");
        const QString caption = newStyle ? text("select_dir_new_style", QStringLiteral("Verzeichnis wählen..."))
                                         : text("select_outpath_dlg_for_HTMFile", QStringLiteral("Galerie-Verzeichnis wählen"));
        SaveHistoryCombo->setCurrentText(QDir::fromNativeSeparators(app::ChooseFolder(*m_services.dialogs, this, caption)));
    });
    connect(GenHTMLButton, &QPushButton::clicked, this, [this] {
        // One button serves both purposes: during a run it cancels, so files under way finish and
        // no new one starts.
        if (RunActive())
            m_controller->cancel();
        else
            GenHTMLButtonClick();
    });
    connect(ErgHTMLButton, &QPushButton::clicked, this, [this] {
        // pageFile points into the last run's folder once a run has happened.
        if (QFileInfo(pageFile()).isFile() && m_services.openFile)
            m_services.openFile(pageFile());
        else
            message(text("showmsg_file_not_here", QStringLiteral("Die Datei ist nicht vorhanden.")));
    });
    connect(CancelCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // index is the job's position in the list, which is also its position in m_entries; value()
    // yields an empty name for an index out of range.
    connect(m_controller, &RunController::fileFinished, this, [this](int index) {
        if (m_progress) {
            if (auto *form = m_progress->Form())
                form->setWindowTitle(text("progress_msg_for_indexfile", QStringLiteral("Erstelle Galerie: "))
                                     + QFileInfo(m_entries.value(index)).fileName());
            m_progress->Step(1);
        }
    });
    connect(m_controller, &RunController::ended, this, [this] { runEnded(); });

    // Translation is applied once, after every widget of the form exists.
    Language().components().addDescendants(this);
    TranslateNow();
}

TImgGalBMForm::~TImgGalBMForm() = default;

QString TImgGalBMForm::text(const char *key, const QString &fallback)
{
    const QString t = Language().GetText(QLatin1String(key));
    // An empty translation falls back to the built-in German text.
    return t.isEmpty() ? fallback : t;
}

void TImgGalBMForm::message(const QString &text)
{
    // Without a dialog service the message is dropped.
    if (m_services.dialogs)
        m_services.dialogs->messageBox(this, {}, text, MsgIcon::Information, MsgButtons::Ok);
}

void TImgGalBMForm::AddFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    // New files go ahead of the ones already listed, and duplicates are kept: the list [c] plus
    // [a, b] becomes [a, b, c].
    QStringList all = files;
    for (int i = 0; i < FilesListBox->count(); ++i)
        all << FilesListBox->item(i)->text();
    FilesListBox->clear();
    FilesListBox->addItems(all);
    setControlsEnabled(true);
}

// Everything but the list buttons follows whether the list holds pictures; during a run only
// the generate button (as cancel) and the close button stay usable.
void TImgGalBMForm::setControlsEnabled(bool on)
{
    const bool have = on && FilesListBox->count() > 0;
    for (QWidget *w : std::initializer_list<QWidget *>{TitleEdit, ColEdit, BorderEdit, CellpaddingEdit, PWidthEdit,
                                                       PHeightEdit, SaveHistoryCombo, GalPathBitBtn, FNameEdit,
                                                       AbsPathCheckBox, ClearListButton, ImgGalPreviewButton})
        w->setEnabled(have);
    ImgGalOpenBitBtn->setEnabled(on);
    FilesListBox->setEnabled(on);
    // With on false and a run under way, the generate button stays enabled as the cancel button.
    GenHTMLButton->setEnabled(have || RunActive());
}

QString TImgGalBMForm::pageFile() const
{
    // Before the first run this uses the combo's text; afterwards it uses the absolute folder of
    // the last run, so the result button opens the page that run wrote.
    return QDir(m_folder.isEmpty() ? SaveHistoryCombo->currentText() : m_folder).filePath(galleryPageName(FNameEdit->text()));
}

void TImgGalBMForm::GenHTMLButtonClick()
{
    const QString folder = SaveHistoryCombo->currentText();
    if (!QFileInfo(folder).isDir()) {
        // An empty folder only gets a message; a missing one is created only after a Yes, and with
        // no dialog service nothing happens.
        if (folder.isEmpty()) {
            message(text("showmsg_please_cordir", QStringLiteral("Bitte geben Sie ein gültiges Verzeichnis an.")));
            SaveHistoryCombo->setFocus();
            return;
        }
        if (!m_services.dialogs
            || m_services.dialogs->messageBox(this, {},
                                              text("err_msg_no_dest_dir_new_create",
                                                   QStringLiteral("Das Zielverzeichnis existiert nicht. Soll es erstellt werden?")),
                                              MsgIcon::Confirmation, MsgButtons::YesNo)
                   != MsgResult::Yes)
            return;
        // mkpath also creates any missing parent folders.
        if (!QDir().mkpath(folder)) {
            message(text("showmsg_please_cor_save_dir", QStringLiteral("Das Verzeichnis kann nicht angelegt werden.")));
            SaveHistoryCombo->setFocus();
            return;
        }
    }
    if (FNameEdit->text().isEmpty())
        FNameEdit->setText(QStringLiteral("OV_Default"));
    // Problems that end the run before it starts leave every control usable.
    if (PWidthEdit->value() <= 0 || PHeightEdit->value() <= 0) {
        message(PWidthEdit->value() <= 0 ? QStringLiteral("Ungültige Breite") : QStringLiteral("Ungültige Höhe"));
        return;
    }
    QString error;
    // The template is read from the program folder on every run; its error text is shown as is.
    if (!ReadIndexTemplate(platform::programFile(QStringLiteral("Templates/TheIndexFile.htm")), &m_template, &error)) {
        message(error);
        return;
    }
    // The folder goes into the history only once it exists.
    SaveHistoryCombo->addCurrentText();
    m_folder = QFileInfo(folder).absoluteFilePath();
    m_entries.clear();
    for (int i = 0; i < FilesListBox->count(); ++i)
        m_entries << FilesListBox->item(i)->text();
    auto run = std::make_unique<BatchRun>(galleryJobs(m_entries, m_folder, PWidthEdit->value(), PHeightEdit->value()));
    // The page itself counts as a target: three existing thumbnails plus an existing page make the
    // question say 4.
    int existing = run->existingTargets() + (QFileInfo::exists(pageFile()) ? 1 : 0);
    m_replace = false;
    if (existing > 0) {
        const QString question = text("msgdlg_batch_replace_existing",
                                      QStringLiteral("%1 Zieldatei(en) gibt es schon. Ersetzen?\n(Nein: diese Dateien "
                                                     "überspringen)"))
                                     .arg(existing);
        // Without a dialog service the answer is Cancel. Yes replaces, No skips, and any other
        // answer returns before a control has changed.
        switch (m_services.dialogs ? m_services.dialogs->messageBox(this, {}, question, MsgIcon::Confirmation,
                                                                    MsgButtons::YesNoCancel)
                                   : MsgResult::Cancel) {
        case MsgResult::Yes: m_replace = true; break;
        case MsgResult::No: break;
        default: return;
        }
    }
    run->setExistingTargets(m_replace ? ExistingTargets::Replace : ExistingTargets::Skip);
    setControlsEnabled(false);
    // The caption is kept so runEnded can restore it.
    m_genCaption = GenHTMLButton->text();
    GenHTMLButton->setText(text("caption_batch_cancel", QStringLiteral("&Abbrechen")));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The progress maximum is the number of pictures in the list.
    m_progress = std::make_unique<app::ProgressRef>(app::ProgressRef::Start(this, int(m_entries.size())));
    m_controller->start(std::move(run));
    // The first call disabled the generate button because no run was active yet; called again
    // after start, it turns that button back on as the cancel button.
    setControlsEnabled(false);
}

void TImgGalBMForm::runEnded()
{
    QApplication::restoreOverrideCursor();
    endProgress(m_progress.get());
    m_progress.reset();
    IndexPageSettings settings;
    settings.title = TitleEdit->text();
    settings.columns = ColEdit->value();
    settings.border = BorderEdit->value();
    settings.spacing = CellpaddingEdit->value();
    settings.absoluteLinks = AbsPathCheckBox->isChecked();
    settings.galleryFolder = m_folder;
    QString error;
    // The page is built from the entries paired with their outcomes in list order; the replace
    // answer given for the jobs also goes with the page.
    if (!writeGalleryPage(m_template, galleryDoneNames(m_entries, m_controller->run()->outcomes()), settings, pageFile(),
                          m_replace, &error))
        message(error);
    GenHTMLButton->setText(m_genCaption);
    setControlsEnabled(true);
    // The result button is enabled only if the page file is there after the write.
    ErgHTMLButton->setEnabled(QFileInfo(pageFile()).isFile());
}

void TImgGalBMForm::done(int result)
{
    // While a run is active, done does nothing, so the close button, which calls reject, has no
    // effect.
    if (RunActive())
        return;
    TBaseModalForm::done(result);
}

void TImgGalBMForm::closeEvent(QCloseEvent *event)
{
    if (RunActive()) {
        // A window close is refused during a run, in the same way as done.
        event->ignore();
        return;
    }
    TBaseModalForm::closeEvent(event);
}

} // namespace ov::batch
