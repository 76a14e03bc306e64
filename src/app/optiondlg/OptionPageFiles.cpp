/*
 * Holds the two helpers every options page is built on, plus the page for automatic file creation.
 * NewOptionPage makes an unparented, named widget and hands back its vertical layout through an
 * out-pointer. WithButton pairs a field with a narrow button in a row that the caller must add to
 * a layout.
 */
#include "app/optiondlg/OptionPages.h"

#include "document/HistoryCombo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov::app {

// The page has no parent, so the caller owns it until it is put under a parent; layout must point
// at a writable QVBoxLayout* slot.
QWidget *NewOptionPage(const char *name, QVBoxLayout **layout)
{
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(name));
    *layout = new QVBoxLayout(page);
    (*layout)->setContentsMargins(8, 8, 8, 8);
    (*layout)->setSpacing(5);
    return page;
}

QHBoxLayout *WithButton(QWidget *field, QWidget *button)
{
    auto *row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(button);
    // The button is never narrower than 28 px: a "..." button hinting 22 px gets 28, and one
    // hinting 40 keeps 40.
    button->setFixedWidth(std::max(28, button->sizeHint().width()));
    return row;
}

// "Dateien": automatic file creation.
QWidget *BuildFilesPage(const OptionPageKit &kit)
{
    QVBoxLayout *v = nullptr;
    QWidget *page = NewOptionPage("FilesTabSheet", &v);
    v->addWidget(NewOptionCheck(page, "PersSaveCheckBox", QStringLiteral("Automatische &Dateierzeugung")));
    auto *folder = NewOptionHistory(page, kit.registry, "OutDirComboBox", "AutofilePaths");
    v->addWidget(NewOptionLabel(page, "OutDirLabel", QStringLiteral("Ablage&verzeichnis:"), folder));
    v->addLayout(WithButton(folder, NewOptionButton(page, "OutDirButton", QStringLiteral("..."))));
    v->addWidget(NewOptionRadios(page, "FileTypRadioGroup", QStringLiteral("Datei&typ"), 3));
    auto *naming = NewOptionRadios(page, "FileNameRadioGroup", QStringLiteral("Datei&name"), 3);
    auto *name = NewOptionHistory(naming, kit.registry, "FileNameComboBox", "AutoFileNames");
    // The cast relies on NewOptionRadios giving the group a QGridLayout; the name combo goes into
    // row 1, spanning three columns under the radios.
    static_cast<QGridLayout *>(naming->layout())->addWidget(name, 1, 0, 1, 3);
    v->addWidget(naming);
    v->addStretch();
    return page;
}

} // namespace ov::app
