/*
 * Builds the three windows of the text search: the options dialog, a non-modal progress window and
 * the docked result list. Each constructor creates its widgets with object names, then registers
 * all descendants with Language() and calls TranslateNow, so captions can be replaced by
 * translations found under those names. The forms start nothing themselves: they only emit signals
 * for the place button, a stop request, a row to open and the pane being closed, and leave the
 * work to whoever listens.
 */
#include "tools/TextSearchForms.h"

#include "app/dialogs/PathLabel.h"
#include "document/HistoryCombo.h"
#include "tools/TextOutputModel.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov::tools {

TFindOptBMForm::TFindOptBMForm(ov::platform::Registry *registry, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TFindOptBMForm"), QStringLiteral("FindOptMultiLanguage"),
                     QStringLiteral("Set_FindOptForm_Title"), owner)
{
    setObjectName(QStringLiteral("TFindOptBMForm"));
    setWindowTitle(QStringLiteral("Text finden"));
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto *textLabel = new QLabel(QStringLiteral("&Suchen nach:"), this);
    textLabel->setObjectName(QStringLiteral("FindTextLabel"));
    FindTextEdit = new QLineEdit(this);
    FindTextEdit->setObjectName(QStringLiteral("FindTextEdit"));
    textLabel->setBuddy(FindTextEdit);
    form->addRow(textLabel, FindTextEdit);
    auto *placeLabel = new QLabel(QStringLiteral("Verzeichnis/Datei:"), this);
    placeLabel->setObjectName(QStringLiteral("FndPlcLabel"));
    auto *placeRow = new QHBoxLayout;
    // With a registry the place box is a history box that keeps its list under the given registry
    // path and section; without one it is a plain box whose list lasts only as long as the dialog.
    if (registry) {
        auto *history = new ov::document::THistoryCombo(*registry, this);
        history->setRegistryPath(QStringLiteral("Software\\Velantic\\Orvisto\\5.0"));
        history->setIniSection(QStringLiteral("FindPlace"));
        FndPlcHistoryCombo = history;
    } else {
        FndPlcHistoryCombo = new QComboBox(this);
    }
    FndPlcHistoryCombo->setObjectName(QStringLiteral("FndPlcHistoryCombo"));
    // Editable, so a path can be typed as well as picked from the history.
    FndPlcHistoryCombo->setEditable(true);
    FndPlcHistoryCombo->setMinimumWidth(280);
    placeRow->addWidget(FndPlcHistoryCombo, 1);
    PathOrFileBitBtn = new QPushButton(QStringLiteral("..."), this);
    PathOrFileBitBtn->setObjectName(QStringLiteral("PathOrFileBitBtn"));
    PathOrFileBitBtn->setToolTip(QStringLiteral("Quelldatei auswählen"));
    placeRow->addWidget(PathOrFileBitBtn);
    form->addRow(placeLabel, placeRow);
    outer->addLayout(form);
    OnlyFileCheckBox = new QCheckBox(QStringLiteral("Einzelne Datei:"), this);
    OnlyFileCheckBox->setObjectName(QStringLiteral("OnlyFileCheckBox"));
    CaseSensCheckBox = new QCheckBox(QStringLiteral("Groß/Kleinschreibung"), this);
    CaseSensCheckBox->setObjectName(QStringLiteral("CaseSensCheckBox"));
    ChkSubDirsCheckBox = new QCheckBox(QStringLiteral("Unterverzeichnisse durchsuchen"), this);
    ChkSubDirsCheckBox->setObjectName(QStringLiteral("ChkSubDirsCheckBox"));
    for (QCheckBox *box : {OnlyFileCheckBox, CaseSensCheckBox, ChkSubDirsCheckBox})
        outer->addWidget(box);
    auto *buttons = new QDialogButtonBox(this);
    FndTxtOkButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    FndTxtOkButton->setObjectName(QStringLiteral("FndTxtOkButton"));
    FndTxtOkButton->setDefault(true);
    // OK starts disabled and is enabled by the textChanged handler below only while the search
    // text is not empty.
    FndTxtOkButton->setEnabled(false);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("FndTxtCancelButton"));
    outer->addWidget(buttons);

    connect(FindTextEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { FndTxtOkButton->setEnabled(!text.isEmpty()); });
    // Single-file mode greys out the subfolder box; this reacts only to toggling, so the box
    // starts enabled with the single-file box unchecked.
    connect(OnlyFileCheckBox, &QCheckBox::toggled, ChkSubDirsCheckBox, &QWidget::setDisabled);
    // The button only emits a signal; choosing the file or folder is left to the listener.
    connect(PathOrFileBitBtn, &QPushButton::clicked, this, &TFindOptBMForm::placeButtonClicked);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Registration comes after all widgets exist, so every child named above can be translated.
    Language().components().addDescendants(this);
    TranslateNow();
}

void TFindOptBMForm::rememberPlace()
{
    // The trimmed place is read before the history is updated and set back afterwards, so the box
    // still shows the place that was searched.
    const QString place = FndPlcHistoryCombo->currentText().trimmed();
    if (auto *history = qobject_cast<ov::document::THistoryCombo *>(FndPlcHistoryCombo)) {
        history->addCurrentText();
        history->setCurrentText(place);
    } else if (FndPlcHistoryCombo->findText(place) < 0) {
        FndPlcHistoryCombo->insertItem(0, place);
    }
}

TFindProcessForm::TFindProcessForm(const QString &text, const QString &place, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TFindProcessForm"), QStringLiteral("FindProcessMultiLanguage"),
                     QStringLiteral("Set_FindProcessForm_Title"), owner)
{
    setObjectName(QStringLiteral("TFindProcessForm"));
    setWindowTitle(QStringLiteral("Suchen"));
    // A tool window that stays on top, with a title and a close button only.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Non-modal, so the main window stays usable while the search runs.
    setModal(false);
    setMinimumWidth(420);
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Each row names its caption label after the given name and the value label after the name
    // plus "Value", and returns the value label so a caller can keep it.
    auto row = [&](const char *name, const QString &caption, QLabel *shown) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(name));
        shown->setObjectName(QLatin1String(name) + QStringLiteral("Value"));
        shown->setTextInteractionFlags(Qt::NoTextInteraction);
        form->addRow(label, shown);
        return shown;
    };
    row("SearchTextTitleLabel", QStringLiteral("Text:"), new QLabel(text, this));
    // Long places keep their tail: "/..." and the end of the path.
    auto *placeLabel = new ov::app::TPathLabel(this);
    placeLabel->setPath(place);
    row("FindPlaceTitleLabel", QStringLiteral("Suchen von:"), placeLabel);
    // The hit label starts at "0"; setHits replaces its text with the count from the model.
    m_hits = row("FindHitsTitleLabel", QStringLiteral("Gefunden:"), new QLabel(QStringLiteral("0"), this));
    outer->addLayout(form);
    auto *stop = new QPushButton(QStringLiteral("Abbrechen"), this);
    stop->setObjectName(QStringLiteral("FindStopButton"));
    connect(stop, &QPushButton::clicked, this, &TFindProcessForm::stopRequested);
    outer->addWidget(stop, 0, Qt::AlignRight);
    Language().components().addDescendants(this);
    TranslateNow();
}

void TFindProcessForm::setHits(qint64 hits)
{
    m_hits->setText(QString::number(hits));
}

void TFindProcessForm::closeEvent(QCloseEvent *event)
{
    // Closing only asks for a stop; the window stays until the search's end removes it.
    emit stopRequested();
    event->ignore(); // the window goes when the search has ended
}

// Escape also only asks for a stop: the base reject is not called, so the dialog neither hides nor
// ends.
void TFindProcessForm::reject()
{
    emit stopRequested();
}

TFileOutputBDForm::TFileOutputBDForm(TextOutputModel *model, QWidget *mainWindow)
    : TBaseDockForm(QStringLiteral("TFileOutputBDForm"), QStringLiteral("FileOutputMultiLanguage"),
                    QStringLiteral("Set_FileOutputForm_Title"), mainWindow)
{
    setObjectName(QStringLiteral("TFileOutputBDForm"));
    setWindowTitle(QStringLiteral("Textausgabe"));
    FleOutpListBox = new QListView(this);
    FleOutpListBox->setObjectName(QStringLiteral("FleOutpListBox"));
    FleOutpListBox->setModel(model);
    // Uniform sizes let the view skip measuring every row, which matters for long result lists.
    FleOutpListBox->setUniformItemSizes(true); // long lists stay fast
    FleOutpListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view shows its own actions, added below, as its context menu.
    FleOutpListBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *clear = new QAction(QStringLiteral("Suchergebnisse löschen"), this);
    clear->setObjectName(QStringLiteral("ClearResultsMenuItem"));
    // Clearing goes straight to the model, so every view of it empties at once.
    connect(clear, &QAction::triggered, model, &TextOutputModel::clear);
    AppendAction = new QAction(QStringLiteral("Neue Suche anhängen"), this);
    AppendAction->setObjectName(QStringLiteral("AppendResultsMenuItem"));
    // Checkable, and its toggled signal carries the state to whoever tracks the append option.
    AppendAction->setCheckable(true);
    FleOutpListBox->addAction(clear);
    FleOutpListBox->addAction(AppendAction);
    // Only the row number is passed on; the listener looks up the record behind it.
    connect(FleOutpListBox, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { emit openRequested(index.row()); });
    setWidget(FleOutpListBox);
    Language().components().addDescendants(this);
    TranslateNow();
}

void TFileOutputBDForm::closeEvent(QCloseEvent *event)
{
    // The base handling runs first, then closed lets the listener drop and delete the pane.
    TBaseDockForm::closeEvent(event);
    emit closed();
}

} // namespace ov::tools
