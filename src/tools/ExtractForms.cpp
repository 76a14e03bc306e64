/*
 * Builds the dialog that lists the icons, bitmaps or cursors stored in an executable or library,
 * and the small dialog that collects the name and folder for saving them all. Opening a file fills
 * m_resources; fillGrid then pulls the entries of the current tab's kind into m_items and decodes
 * one thumbnail for each into TIconGrid, whose cell indices match m_items. A click on a cell sets
 * m_current and the preview, which the single save then uses. The batch dialog supplies a folder
 * and base name before RunBatch writes every entry. Switching tabs or opening another file clears
 * the selection and preview before the grid is refilled.
 */
#include "tools/ExtractForms.h"

#include "app/dialogs/DialogService.h"
#include "app/dialogs/PathLabel.h"
#include "app/dialogs/ProgressForm.h"
#include "app/dialogs/SharedHelpers.h"
#include "document/HistoryCombo.h"
#include "platform/AtomicFile.h"
#include "tools/DialogShadow.h"
#include "tools/ExeToolCommands.h"
#include "tools/ExtensionIcon.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

namespace ov::tools {

using ov::app::FileDialogRequest;
using ov::app::MsgButtons;
using ov::app::MsgIcon;
using ov::app::MsgResult;

namespace {

// Side of one grid cell in pixels. Cells sit kCell + 1 apart so that a one-pixel line separates
// them, and thumbnails are decoded and scaled to fit this size.
constexpr int kCell = 32;
// Must stay equal to the 9 in TIconGrid::columnsFor, because cell indices are computed as r *
// kGridColumns + c.
constexpr int kGridColumns = 9;
// Untranslated caption of the number label, used both as its start text and as the fallback of the
// translated caption.
const char *const kNumText = "Grafik-Nr.:";

} // namespace

// ---- the grid ----

TIconGrid::TIconGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("IconDrawGrid"));
    setFocusPolicy(Qt::StrongFocus);
}

void TIconGrid::setPictures(const QList<QImage> &pictures)
{
    // The selection is reset because the old index would point into the previous list; an empty
    // list also disables the widget.
    m_pictures = pictures;
    m_selected = -1;
    setEnabled(!pictures.isEmpty());
    updateGeometry();
    // The scroll area does not resize its widget, so the grid sets its own size here; 12 pictures
    // give 9 x 33 + 1 = 298 by 2 x 33 + 1 = 67 pixels.
    resize(sizeHint());
    update();
}

int TIconGrid::indexAt(const QPoint &point) const
{
    if (point.x() < 0 || point.y() < 0)
        return -1;
    // Example with 12 pictures: point (70, 40) gives c = 70 / 33 = 2 and r = 40 / 33 = 1, so index
    // 1 * 9 + 2 = 11, which is below 12 and is returned.
    const int c = point.x() / (kCell + 1), r = point.y() / (kCell + 1);
    if (c >= columns() || r >= rows())
        return -1;
    const int index = r * kGridColumns + c;
    // Cells in the last row past the final picture return -1 even though they lie inside the drawn
    // grid.
    return index < count() ? index : -1;
}

void TIconGrid::select(int index)
{
    m_selected = index;
    update();
}

QSize TIconGrid::sizeHint() const
{
    if (count() == 0)
        return QSize(0, 0);
    return QSize(columns() * (kCell + 1) + 1, rows() * (kCell + 1) + 1);
}

void TIconGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().mid().color());
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < columns(); ++c) {
            // Each cell starts one pixel after its column's line; the frame drawn one pixel up and
            // left of it forms the grid lines.
            const QRect cell(c * (kCell + 1) + 1, r * (kCell + 1) + 1, kCell, kCell);
            p.drawRect(cell.adjusted(-1, -1, 0, 0));
            const int index = r * kGridColumns + c;
            // The highlight is filled before the picture, so the picture stays visible on top of
            // it.
            if (index == m_selected)
                p.fillRect(cell, palette().highlight());
            if (index < count() && !m_pictures[index].isNull()) {
                const QImage &img = m_pictures[index];
                // Pictures smaller than the cell are centred: a 16 x 16 icon is drawn (32 - 16) /
                // 2 = 8 pixels in from the cell's corner.
                p.drawImage(cell.topLeft() + QPoint((kCell - img.width()) / 2, (kCell - img.height()) / 2), img);
            }
        }
}

void TIconGrid::mousePressEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position().toPoint());
    // Clicks on empty cells or outside the pictures change nothing, so the previous selection
    // stays.
    if (index >= 0) {
        select(index);
        // select runs before the signal, so the highlight is already set when the dialog reacts.
        emit chosen(index);
    }
}

// ---- the dialog ----

TExtractBMForm::TExtractBMForm(ExeToolCommands *commands, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TExtractBMForm"), QStringLiteral("ExtractMultiLanguage"),
                     QStringLiteral("Set_ExtractForm_Title"), owner),
      m_commands(commands)
{
    setObjectName(QStringLiteral("TExtractBMForm"));
    setWindowTitle(QStringLiteral("Grafik extrahieren"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 16, 12);
    outer->setSpacing(10);
    auto *group = new QGroupBox(QStringLiteral("Grafiken aus ausführbarer Datei (EXE/DLL) extrahieren"), this);
    group->setObjectName(QStringLiteral("ExtractGroupBox"));
    group->setAutoFillBackground(true); // the shadow shows only beside it
    auto *g = new QGridLayout(group);
    auto *pathCaption = new QLabel(QStringLiteral("Pfad:"), group);
    pathCaption->setObjectName(QStringLiteral("ExtractPathLabel"));
    m_pathLabel = new ov::app::TPathLabel(group);
    m_pathLabel->setObjectName(QStringLiteral("ExtractPathValueLabel"));
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(pathCaption);
    pathRow->addWidget(m_pathLabel, 1);
    g->addLayout(pathRow, 0, 0, 1, 3);
    m_tabs = new QTabBar(group);
    m_tabs->setObjectName(QStringLiteral("ExtractTabSet"));
    // The tab order Icons, Bitmaps, Cursor must match the values of ExtractKind, since the tab
    // index is cast straight to it and back.
    m_tabs->addTab(QStringLiteral("Icons"));
    m_tabs->addTab(QStringLiteral("Bitmaps"));
    m_tabs->addTab(QStringLiteral("Cursor"));
    g->addWidget(m_tabs, 1, 0, 1, 2);
    // Created without a parent; the scroll area's setWidget reparents it.
    m_grid = new TIconGrid;
    m_gridScroll = new QScrollArea(group);
    m_gridScroll->setObjectName(QStringLiteral("IconDrawGridScroll"));
    m_gridScroll->setWidget(m_grid);
    // With resizing off, the grid keeps the size setPictures gives it, and the scroll area scrolls
    // when the grid is larger.
    m_gridScroll->setWidgetResizable(false);
    // Leaves room for nine cell pitches across and four rows down, plus a margin.
    m_gridScroll->setMinimumSize(9 * (kCell + 1) + 24, 4 * (kCell + 1) + 8);
    g->addWidget(m_gridScroll, 2, 0, 1, 2);
    auto *previewFrame = new QScrollArea(group);
    previewFrame->setObjectName(QStringLiteral("PreviewScroll"));
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("PreviewImage"));
    m_preview->setAlignment(Qt::AlignCenter);
    previewFrame->setWidget(m_preview);
    previewFrame->setWidgetResizable(true);
    previewFrame->setMinimumSize(110, 110);
    g->addWidget(previewFrame, 1, 2, 2, 1);
    m_numLabel = new QLabel(QString::fromUtf8(kNumText), group);
    m_numLabel->setObjectName(QStringLiteral("NumLabel"));
    g->addWidget(m_numLabel, 3, 2);
    m_fullSize = new QCheckBox(QStringLiteral("Volle &Größe"), group);
    m_fullSize->setObjectName(QStringLiteral("FDimCheckBox"));
    g->addWidget(m_fullSize, 3, 0);
    outer->addWidget(group);

    auto *buttons = new QHBoxLayout;
    auto *open = new QPushButton(QStringLiteral("Öffnen..."), this);
    open->setObjectName(QStringLiteral("ExtractOpenButton"));
    open->setToolTip(QStringLiteral("Ausführbare Datei (dll/exe) öffnen"));
    m_saveButton = new QPushButton(QStringLiteral("Speichern &als..."), this);
    m_saveButton->setObjectName(QStringLiteral("SaveButton"));
    m_saveButton->setToolTip(QStringLiteral("Selektierte Grafik speichern"));
    // Save stays off until a cell is chosen, and batch stays off until the grid has entries.
    m_saveButton->setEnabled(false);
    m_batchButton = new QPushButton(QStringLiteral("Stapel&verarbeitung..."), this);
    m_batchButton->setObjectName(QStringLiteral("BatchButton"));
    m_batchButton->setToolTip(QStringLiteral("Alle in der Tabelle enthaltenen Grafiken als Dateien speichern"));
    m_batchButton->setEnabled(false);
    auto *close = new QPushButton(QStringLiteral("&Schließen"), this);
    close->setObjectName(QStringLiteral("ExtractCloseButton"));
    close->setToolTip(QStringLiteral("Modul schließen"));
    buttons->addWidget(open);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_batchButton);
    buttons->addStretch();
    buttons->addWidget(close);
    outer->addLayout(buttons);

    connect(open, &QPushButton::clicked, this, &TExtractBMForm::OpenButtonClick);
    connect(m_saveButton, &QPushButton::clicked, this, &TExtractBMForm::SaveButtonClick);
    connect(m_batchButton, &QPushButton::clicked, this, &TExtractBMForm::BatchButtonClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &TIconGrid::chosen, this, &TExtractBMForm::ChooseCell);
    // Toggling full size only reruns showPreview, which changes the preview's alignment.
    connect(m_fullSize, &QCheckBox::toggled, this, [this] { showPreview(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { SelectKind(static_cast<ExtractKind>(tab)); });

    // Runs after every child widget exists, so all descendants built above are registered before
    // the translation is applied.
    Language().components().addDescendants(this);
    TranslateNow();
}

void TExtractBMForm::paintEvent(QPaintEvent *event)
{
    TBaseModalForm::paintEvent(event);
    // Shadows are painted after the form's own background, so they land beside the children that
    // fill their own background.
    paintChildShadows(this, 4, 3);
}

void TExtractBMForm::OpenButtonClick()
{
    FileDialogRequest request;
    request.title = m_commands->text("opendlg_extract_title", QStringLiteral("Grafiken aus Exe/Dll extrahieren"));
    request.filter = QStringLiteral(
        "Dynamic Link Libraries (*.dll)|*.dll|Executables (*.exe)|*.exe|Alle lesbaren Dateien (*.dll, *.exe)|*.dll;*.exe");
    // Index 3 picks the third filter entry, the combined dll and exe one.
    request.filterIndex = 3;
    request.acceptLabel = m_commands->text("opendlg_extract_button", QStringLiteral("Extrahieren"));
    // Starts in the previous source's folder once a file has been opened.
    if (!m_source.isEmpty())
        request.directory = QFileInfo(m_source).absolutePath();
    const auto answer = m_commands->services().dialogs->openFiles(this, request);
    if (answer.accepted())
        OpenSource(answer.file());
}

bool TExtractBMForm::OpenSource(const QString &path)
{
    QString error;
    // The path and label are set before reading, so a failed source still shows its path and later
    // dialogs start in its folder.
    m_source = path;
    m_pathLabel->setPath(path);
    const bool opened = m_resources.open(path, &error);
    m_saveButton->setEnabled(false);
    m_previewPicture = QImage();
    m_current = -1;
    // Appends " 1" only while the label shows the bare caption, untranslated or translated; a
    // label that already carries a number keeps it.
    if (m_numLabel->text() == QString::fromUtf8(kNumText) || m_numLabel->text() == m_commands->text("extract_num_label", QString()))
        m_numLabel->setText(m_numLabel->text() + QStringLiteral(" 1"));
    showPreview();
    if (!opened) {
        // On failure the resources are closed and the grid is refilled from them before the error
        // message is shown.
        m_resources.close();
        fillGrid();
        m_commands->services().dialogs->messageBox(this, {}, error, MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    fillGrid();
    return true;
}

void TExtractBMForm::SelectKind(ExtractKind kind)
{
    if (m_tabs->currentIndex() != int(kind))
        m_tabs->setCurrentIndex(int(kind)); // comes back here through the signal
    m_kind = kind;
    // Selection and preview are dropped because m_current indexes the list of the previous kind.
    m_current = -1;
    m_previewPicture = QImage();
    m_saveButton->setEnabled(false);
    showPreview();
    fillGrid();
}

void TExtractBMForm::fillGrid()
{
    // A source without pictures of this kind empties the grid (it no longer keeps the last one).
    m_items = extractItems(m_resources, m_kind);
    QList<QImage> pictures;
    pictures.reserve(m_items.size());
    for (const ResourceEntry &item : m_items) {
        QImage picture;
        QString ignored;
        // A picture larger than 32 on either side is shrunk to fit with its aspect ratio kept; for
        // example, 48 x 24 becomes 32 x 16.
        if (decodeItemPicture(m_resources, m_kind, item, kCell, &picture, &ignored)
            && (picture.width() > kCell || picture.height() > kCell))
            picture = picture.scaled(kCell, kCell, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Failed decodes still append a null picture, so grid index k always matches m_items[k].
        pictures.append(picture);
    }
    m_grid->setPictures(pictures);
    m_batchButton->setEnabled(!m_items.isEmpty());
}

void TExtractBMForm::ChooseCell(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_current = index;
    m_grid->select(index);
    QImage picture;
    QString error;
    // The preview shows the picture at its natural size; icons at the 32 x 32 the cell chose.
    if (!decodeItemPicture(m_resources, m_kind, m_items[index], kCell, &picture, &error))
        picture = QImage();
    m_previewPicture = picture;
    showPreview();
    const QString num = m_commands->text("extract_num_label", QString::fromUtf8(kNumText));
    // The number is one-based: cell index 4 shows as "Grafik-Nr.: 5" with the untranslated
    // caption.
    m_numLabel->setText(QStringLiteral("%1 %2").arg(num).arg(index + 1));
    m_saveButton->setEnabled(true);
}

void TExtractBMForm::showPreview()
{
    // With no picture, the label is cleared instead of keeping the previous one.
    if (m_previewPicture.isNull()) {
        m_preview->clear();
        return;
    }
    m_preview->setPixmap(QPixmap::fromImage(m_previewPicture));
    // The picture is always shown at its own size; the checkbox only moves it from the centre to
    // the top-left corner.
    m_preview->setAlignment(m_fullSize->isChecked() ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignCenter);
}

void TExtractBMForm::SaveButtonClick()
{
    if (m_current < 0 || m_current >= m_items.size())
        return;
    FileDialogRequest request;
    switch (m_kind) {
    case ExtractKind::Icons:
        request.filter = QStringLiteral("Windows Icon (*.ico)|*.ico|Windows Bitmap (*.bmp)|*.bmp");
        request.defaultSuffix = QStringLiteral("ico");
        break;
    case ExtractKind::Bitmaps:
        request.filter = QStringLiteral("Windows Bitmap (*.bmp)|*.bmp");
        request.defaultSuffix = QStringLiteral("bmp");
        break;
    case ExtractKind::Cursors:
        request.filter = QStringLiteral("Windows Cursor (*.cur)|*.cur|Windows Bitmap (*.bmp)|*.bmp");
        request.defaultSuffix = QStringLiteral("cur");
        break;
    }
    request.directory = QFileInfo(m_source).absolutePath();
    const auto answer = m_commands->services().dialogs->saveFile(this, request);
    if (!answer.accepted())
        return;
    QString target = answer.file();
    // Bitmap output is chosen by the kind, by the second filter entry (the .bmp one for icons and
    // cursors), or by a .bmp suffix typed into the name.
    const bool asBitmap = m_kind == ExtractKind::Bitmaps || answer.filterIndex == 2
                       || QFileInfo(target).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
    QByteArray data;
    QString error;
    bool ok = true;
    if (asBitmap && m_kind != ExtractKind::Bitmaps) {
        const auto &s = m_commands->services();
        // Icons and cursors saved as .bmp are built from the preview picture, not from the stored
        // group. Without a bitmapFormat callback, 24-bit is used, and monochrome applies only when
        // that callback exists and returns true.
        data = iconPictureAsBmp(m_previewPicture, s.bitmapFormat ? s.bitmapFormat() : formats::PixelFormat::Bit24,
                                s.bitmapMonochrome && s.bitmapMonochrome());
    } else {
        // The whole group as stored (every size and depth), or the bitmap with its header.
        ok = buildItemFile(m_resources, m_kind, m_items[m_current], &data, &error);
    }
    // The write runs only after the data was built, and either failure ends in the same error box.
    if (ok)
        ok = platform::writeFileAtomically(target, data, &error);
    if (!ok)
        m_commands->services().dialogs->messageBox(this, {}, error, MsgIcon::Error, MsgButtons::Ok);
}

void TExtractBMForm::BatchButtonClick()
{
    TIcoResBatchBMForm batch(m_commands, this);
    // The base name is prefilled from the source; for example, "tool.x86.dll" gives "tool.x86".
    batch.NameEdit()->setText(QFileInfo(m_source).completeBaseName());
    if (batch.ShowModal() != QDialog::Accepted)
        return;
    RunBatch(batch.folder(), batch.NameEdit()->text().trimmed());
}

int TExtractBMForm::RunBatch(const QString &folder, const QString &name)
{
    auto *dialogs = m_commands->services().dialogs;
    bool overwrite = false;
    QStringList existing;
    // Every target name is checked up front, so the user is asked once, with the count and the
    // first clash, instead of once per file.
    for (int k = 0; k < m_items.size(); ++k)
        if (QFileInfo::exists(batchFileName(folder, name, k, m_kind)))
            existing << batchFileName(folder, name, k, m_kind);
    if (!existing.isEmpty()) {
        const QString question = m_commands->text("msgdlg_extract_replace", QStringLiteral("Es gibt schon %1 Datei(en), z. B. %2. Ersetzen?"))
                                     .arg(existing.size())
                                     .arg(existing.first());
        // Any answer but Yes leaves overwrite false for the whole batch.
        overwrite = dialogs->messageBox(this, {}, question, MsgIcon::Confirmation, MsgButtons::YesNo) == MsgResult::Yes;
    }
    ov::app::ProgressRef progress = ov::app::ProgressRef::Start(this, int(m_items.size()));
    const QString num = m_commands->text("extract_num_label", QString::fromUtf8(kNumText));
    const BatchResult result = extractAll(m_resources, m_kind, folder, name, overwrite, [&](int k) {
        progress.Step(1);
        m_numLabel->setText(QStringLiteral("%1 %2").arg(num).arg(k));
        // Events are processed so that the progress and the label repaint, while user input is
        // excluded so that clicks and keys are not handled during the batch.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    });
    if (!result.failures.isEmpty()) {
        // The batch went on past a failed file; now it says which ones failed.
        const QString head = m_commands->text("showmsg_extract_failed", QStringLiteral("Diese Dateien konnten nicht geschrieben werden:"));
        dialogs->messageBox(this, {}, head + QLatin1Char('\n') + result.failures.join(QLatin1Char('\n')), MsgIcon::Error,
                            MsgButtons::Ok);
    }
    // Returns extractAll's written count, which the dialog itself does not show.
    return result.written;
}

// ---- the batch dialog ----

TIcoResBatchBMForm::TIcoResBatchBMForm(ExeToolCommands *commands, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TIcoResBatchBMForm"), QStringLiteral("IcoResBatchMultiLanguage"),
                     QStringLiteral("Set_IcoResBatchForm_Title"), owner),
      m_commands(commands)
{
    setObjectName(QStringLiteral("TIcoResBatchBMForm"));
    setWindowTitle(QStringLiteral("Stapelverarbeitung"));
    auto *outer = new QVBoxLayout(this);
    auto *explain = new QLabel(
        QStringLiteral("Mit diesem Modul können alle extrahierten Grafiken, welche in der Tabelle angezeigt werden in "
                       "Stapelverarbeitung als Icons gespeichert werden. Bitte geben Sie die benötigten Daten ein. Der "
                       "Dateiname wird bei jedem Speichervorgang inkrementiert."),
        this);
    explain->setObjectName(QStringLiteral("IcoResBatchInfoLabel"));
    explain->setWordWrap(true);
    explain->setMinimumWidth(380);
    outer->addWidget(explain);
    auto *grid = new QGridLayout;
    auto *nameLabel = new QLabel(QStringLiteral("&Dateiname:"), this);
    nameLabel->setObjectName(QStringLiteral("IcoResBatchNameLabel"));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("NameEdit"));
    nameLabel->setBuddy(m_nameEdit);
    auto *pathLabel = new QLabel(QStringLiteral("&Zielverzeichnis:"), this);
    pathLabel->setObjectName(QStringLiteral("IcoResBatchPathLabel"));
    // The history combo takes the registry by reference, so it must exist here.
    Q_ASSERT(commands->services().registry);
    m_pathCombo = new ov::document::THistoryCombo(*commands->services().registry, this);
    m_pathCombo->setObjectName(QStringLiteral("PathHistoryCombo"));
    m_pathCombo->setRegistryPath(QStringLiteral("Software\\Velantic\\Orvisto\\5.0"));
    m_pathCombo->setIniSection(QStringLiteral("BatchPath"));
    pathLabel->setBuddy(m_pathCombo);
    auto *folderButton = new QPushButton(QStringLiteral("..."), this);
    folderButton->setObjectName(QStringLiteral("IcoResBatchFolderButton"));
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_nameEdit, 0, 1, 1, 2);
    grid->addWidget(pathLabel, 1, 0);
    grid->addWidget(m_pathCombo, 1, 1);
    grid->addWidget(folderButton, 1, 2);
    outer->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("IcoResBatchOkButton"));
    ok->setToolTip(QStringLiteral("Stapelverarbeitung starten"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("IcoResBatchCancelButton"));
    cancel->setToolTip(QStringLiteral("Eingegebene Daten verwerfen"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);

    connect(folderButton, &QPushButton::clicked, this, [this] {
        // The platform's folder browser keeps its design title here.
        const QString chosen = ov::app::ChooseFolder(*m_commands->services().dialogs, this, QStringLiteral("Zielpfad wählen:"), folder());
        // A cancelled browse returns an empty string and leaves the typed folder as it was; the
        // current folder seeds the browser.
        if (!chosen.isEmpty())
            m_pathCombo->setEditText(chosen);
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        // The dialog closes only when the checks pass, so bad input leaves it open for correction.
        if (OkButtonClick())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    Language().components().addDescendants(this);
    TranslateNow();
}

QString TIcoResBatchBMForm::folder() const
{
    // Trimmed so that surrounding spaces neither count as a folder nor reach mkpath.
    return m_pathCombo->currentText().trimmed();
}

bool TIcoResBatchBMForm::OkButtonClick()
{
    auto *dialogs = m_commands->services().dialogs;
    // Checks run in the order name, empty folder, missing folder; the first failure warns and
    // keeps the dialog open.
    if (!batchNameUsable(m_nameEdit->text())) {
        dialogs->messageBox(this, {}, m_commands->text("showmsg_batch_no_name", QStringLiteral("Bitte gültigen Dateiname eingeben!")),
                            MsgIcon::Warning, MsgButtons::Ok);
        m_nameEdit->setFocus();
        return false;
    }
    const QString target = folder();
    if (target.isEmpty()) {
        dialogs->messageBox(this, {},
                            m_commands->text("showmsg_batch_no_folder",
                                             QStringLiteral("Bitte gültiges Zielverzeichnis eingeben bzw. auswählen!")),
                            MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    if (!QFileInfo(target).isDir()) {
        if (dialogs->messageBox(this, {},
                                m_commands->text("msgdlg_batch_create_folder",
                                                 QStringLiteral("Zielverzeichnis nicht vorhanden, neu erstellen?")),
                                MsgIcon::Confirmation, MsgButtons::YesNo)
            != MsgResult::Yes)
            return false;
        // mkpath also creates any missing parent folders.
        if (!QDir().mkpath(target)) {
            dialogs->messageBox(this, {}, QStringLiteral("%1: %2").arg(target, m_commands->text("showmsg_folder_not_created", QStringLiteral("Das Verzeichnis konnte nicht erstellt werden."))),
                                MsgIcon::Error, MsgButtons::Ok);
            return false;
        }
    }
    // The folder enters the history only after every check has passed.
    m_pathCombo->addCurrentText();
    return true;
}

} // namespace ov::tools
