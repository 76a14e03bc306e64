/*
 * A modal dialog that offers seven colour reductions as radio buttons in one exclusive group and
 * reports the checked one as an index from 0 to 6. The constructor builds the buttons, sets the
 * starting choice, hands every child to the language component and translates, then centres the
 * dialog on its owner. The caller reads choice() after the dialog is accepted.
 */
#include "document/GifColOptForm.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ov::document {

TGifColOptBMForm::TGifColOptBMForm(int choice, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TGifColOptBMForm"), QStringLiteral("GifColMultiLanguage"),
                     QStringLiteral("Set_GifColForm_Title"), owner)
{
    setObjectName(QStringLiteral("TGifColOptBMForm"));
    setWindowTitle(QStringLiteral("Farb Optimierung für GIF"));
    auto *outer = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("Farb Reduktion"), this);
    box->setObjectName(QStringLiteral("GifColRadioGroup"));
    auto *grid = new QGridLayout(box);
    auto *group = new QButtonGroup(this);
    static const char *const captions[] = {"Keine",
                                           "&Windows system (20 Farben)",
                                           "W&indows halbton (256 Farben)",
                                           "Win&dows graustufe (4 Farben)",
                                           "&Monochrome (schwarz/weiß)",
                                           "&Grayscale (256 schattiert)",
                                           "N&etscape (216 Farben)"};
    // The index of each button is its position in captions, its button-group id and its slot in
    // m_entries, so choice() and setChoice() agree on the numbering.
    for (int i = 0; i < 7; ++i) {
        auto *entry = new QRadioButton(QString::fromUtf8(captions[i]), box);
        entry->setObjectName(QStringLiteral("GifCol%1RadioButton").arg(i));
        group->addButton(entry, i);
        // Rows are i % 4 and columns i / 4: entries 0 to 3 fill the first column, and 4 to 6 fill
        // rows 0 to 2 of the second.
        grid->addWidget(entry, i % 4, i / 4); // two columns
        m_entries[size_t(i)] = entry;
    }
    outer->addWidget(box);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
    // The starting choice is set before translation, which changes only captions, so the checked
    // button does not depend on the language.
    setChoice(choice);
    // All children are registered by their object names before TranslateNow runs, so translated
    // captions reach every radio button and both dialog buttons.
    Language().components().addDescendants(this);
    TranslateNow();
    if (owner)
        move(owner->geometry().center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));
}

int TGifColOptBMForm::choice() const
{
    for (int i = 0; i < 7; ++i)
        if (m_entries[size_t(i)]->isChecked())
            return i;
    // Reached only when no button is checked; the caller then gets the first entry.
    return 0;
}

void TGifColOptBMForm::setChoice(int choice)
{
    // An index outside 0 to 6 checks the first entry, so a stored value that is out of range still
    // leaves one button checked.
    m_entries[size_t(choice >= 0 && choice <= 6 ? choice : 0)]->setChecked(true);
}

} // namespace ov::document
