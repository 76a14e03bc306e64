/*
 * Builds the pointer-testing dialog: a list of the pointer shapes beside three instruction labels,
 * with OK and Cancel buttons below. Selecting a row makes that shape the cursor of both the dialog
 * and the list, so it shows while the mouse is over either one. Row r always stands for pointer
 * number r + 1. AskPointerShape runs the dialog modally and returns that number only when the
 * dialog was accepted with a row selected.
 */
#include "document/PointerDialog.h"

#include "app/dialogs/SharedHelpers.h"
#include "document/PointerShapes.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov::document {

TMouseTestBMForm::TMouseTestBMForm(QWidget *owner)
    : TBaseModalForm(QStringLiteral("TMouseTestBMForm"), QStringLiteral("MouseTestMultiLanguage"),
                     QStringLiteral("Set_MouseTestBMForm_Title"), owner)
{
    setObjectName(QStringLiteral("TMouseTestBMForm"));
    setWindowTitle(QStringLiteral("Mauszeiger testen"));
    resize(460, 360);
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("CursorsListBox"));
    // Rows are added in number order from 1 to kPointerShapeCount, which is why row index + 1 is
    // the pointer number in showShape and chosenPointer.
    for (int n = 1; n <= kPointerShapeCount; ++n)
        m_list->addItem(QString::fromUtf8(pointerShape(n).listName));
    m_list->setMaximumWidth(170);
    row->addWidget(m_list);
    auto *steps = new QVBoxLayout;
    auto label = [&](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        steps->addWidget(l);
    };
    label("Step1Label", QStringLiteral("1. Klicken Sie auf einen Eintrag um einen Cursor auszuwählen."));
    label("Step2Label", QStringLiteral("2. Gehen Sie zum Anschauen in die rechte Fensterhälfte."));
    label("Step3Label", QStringLiteral("3. Wenn Sie den passenden Cursor gefunden haben, verlassen Sie diesen Dialog mit"
                                       " \"OK\" und klicken Sie im Hauptfenster an die Stelle der Grafik an der der "
                                       "Cursor erscheinen soll."));
    steps->addStretch();
    row->addLayout(steps, 1);
    outer->addLayout(row, 1);
    outer->addWidget(ov::app::OkCancelButtons(this));
    connect(m_list, &QListWidget::currentRowChanged, this, &TMouseTestBMForm::showShape);
    // Runs after every named child widget exists, so the registration of descendants covers the
    // list and all three step labels before TranslateNow.
    Language().components().addDescendants(this);
    TranslateNow();
}

void TMouseTestBMForm::showShape(int row)
{
    // currentRowChanged sends -1 when the selection is cleared; the list then takes the dialog's
    // own cursor, which is the last shape shown or the default.
    if (row < 0 || row >= kPointerShapeCount) {
        m_list->setCursor(cursor());
        return;
    }
    // Example: row 2 gives pointer 3, the cross.
    const QCursor shape = pointerShapeCursor(row + 1);
    setCursor(shape);
    m_list->setCursor(shape);
}

std::optional<int> TMouseTestBMForm::chosenPointer() const
{
    const int row = m_list->currentRow();
    // A current row of -1 means nothing is selected, so there is no choice.
    if (row < 0 || row >= kPointerShapeCount)
        return std::nullopt;
    return row + 1;
}

std::optional<int> AskPointerShape(QWidget *owner)
{
    TMouseTestBMForm form(owner);
    // Cancel or closing the window gives nullopt even when a row is selected; the form lives on
    // the stack and is destroyed on return.
    if (form.ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return form.chosenPointer();
}

} // namespace ov::document
