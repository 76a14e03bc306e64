/*
 * Builds the split/join dialog: a piece-size field with a "..." preset picker, and buttons that
 * hand the real work to ToolCommands. The split button passes the field's text to SplitWithDialogs
 * and writes back the size the command reports; the join button calls JoinWithDialogs and takes
 * nothing from the form. The preset picker is a throwaway modal list whose rows match kPresets by
 * index.
 */
#include "tools/FileSplitForm.h"

#include "tools/ToolCommands.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov::tools {

namespace {

// The preset sizes of the "..." button (floppy disks and parts of them).
struct Preset
{
    qint64 bytes;
    const char *text;
};
// Rows are added in this order, so a list row is also an index into this table. Each size is a
// multiple or part of 1447034: ×4 = 5788136, ×3 = 4341102, ×2 = 2894068, ÷2 = 723517, and ÷3 and
// ÷4 rounded down (482344, 361758). The leading spaces in the shorter texts line the numbers up in
// the list.
const Preset kPresets[] = {
    {5788136, "5788136 Byte     (vier Disketten pro Datei -> 5,52 MB)"},
    {4341102, "4341102 Byte     (drei Disketten pro Datei -> 4,14 MB)"},
    {2894068, "2894068 Byte     (zwei Disketten pro Datei -> 2,76 MB)"},
    {1447034, "1447034 Byte     (eine Diskette pro Datei -> 1,38 MB)"},
    {723517, "  723517 Byte     (eine halbe Diskette pro Datei -> 0,69 MB)"},
    {482344, "  482344 Byte     (eine drittel Diskette pro Datei -> 0,46 MB)"},
    {361758, "  361758 Byte     (eine viertel Diskette pro Datei -> 0,345 MB)"},
};

} // namespace

TFileSplitBMForm::TFileSplitBMForm(ToolCommands *commands, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TFileSplitBMForm"), QStringLiteral("FileSplitMultiLanguage"),
                     QStringLiteral("Set_FileSplitForm_Title"), owner),
      m_commands(commands)
{
    setObjectName(QStringLiteral("TFileSplitBMForm"));
    setWindowTitle(QStringLiteral("Dateien Splitten/Zusammenführen"));
    auto *outer = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Größe der einzelnen Dateien in Byte:"), this);
    label->setObjectName(QStringLiteral("DimLabel"));
    outer->addWidget(label);
    auto *row = new QHBoxLayout;
    m_dimEdit = new QLineEdit(this);
    m_dimEdit->setObjectName(QStringLiteral("DimEdit"));
    m_dimEdit->setToolTip(QStringLiteral("1000000 emfohlener Wert in Byte"));
    row->addWidget(m_dimEdit);
    auto *choice = new QPushButton(QStringLiteral("..."), this);
    choice->setObjectName(QStringLiteral("ByteChoiceButton"));
    choice->setToolTip(QStringLiteral("Vordefinierte Größe wählen, z. B. \"Diskette\""));
    row->addWidget(choice);
    outer->addLayout(row);
    auto *split = new QPushButton(QStringLiteral("Datei Splitten..."), this);
    split->setObjectName(QStringLiteral("SplitButton"));
    auto *unsplit = new QPushButton(QStringLiteral("Datei wieder herstellen..."), this);
    unsplit->setObjectName(QStringLiteral("UnsplitButton"));
    auto *close = new QPushButton(QStringLiteral("&Schließen"), this);
    close->setObjectName(QStringLiteral("FileSplitCloseButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(split);
    buttons->addWidget(unsplit);
    buttons->addStretch();
    buttons->addWidget(close);
    outer->addLayout(buttons);

    connect(choice, &QPushButton::clicked, this, &TFileSplitBMForm::ByteChoiceButtonClick);
    // Whatever the command leaves in `used` replaces the field's text; if it sets nothing, the
    // field ends up empty.
    connect(split, &QPushButton::clicked, this, [this] {
        QString used;
        m_commands->SplitWithDialogs(m_dimEdit->text(), &used);
        m_dimEdit->setText(used);
    });
    connect(unsplit, &QPushButton::clicked, this, [this] { m_commands->JoinWithDialogs(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Runs after every widget exists, so all of them are among the descendants handed to the
    // language components before the first translation.
    Language().components().addDescendants(this);
    TranslateNow();
}

void TFileSplitBMForm::ByteChoiceButtonClick()
{
    // The preset list is not translated: its texts are sizes.
    QDialog presets(this);
    presets.setObjectName(QStringLiteral("TByteTempBMForm"));
    presets.setWindowTitle(QStringLiteral("Bytewert auswählen"));
    auto *layout = new QVBoxLayout(&presets);
    auto *list = new QListWidget(&presets);
    list->setObjectName(QStringLiteral("ByteValListBox"));
    list->setToolTip(QStringLiteral("Doppelklick wählt Wert"));
    for (const Preset &p : kPresets)
        list->addItem(QString::fromUtf8(p.text));
    // Sized so the longest preset text fits, with 40 pixels to spare.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 40);
    layout->addWidget(list);
    auto *box = new QDialogButtonBox(&presets);
    box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, &presets, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &presets, &QDialog::reject);
    // A double-click makes the clicked row current and then accepts, so it acts like selecting a
    // row and pressing OK.
    connect(list, &QListWidget::itemDoubleClicked, &presets, &QDialog::accept);
    layout->addWidget(box);
    if (presets.exec() != QDialog::Accepted)
        return;
    const int row = list->currentRow();
    // With no row selected, currentRow is -1 and the field gets 10000 instead of a preset. A
    // cancelled dialog has already returned and leaves the field unchanged.
    m_dimEdit->setText(QString::number(row >= 0 ? kPresets[row].bytes : 10000));
}

} // namespace ov::tools
