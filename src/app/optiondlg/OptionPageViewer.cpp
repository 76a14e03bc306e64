/*
 * Builds the viewer page: a program-type radio group above two path fields, the explorer path and
 * an external program. Each field is a history combo tied to kit.registry with a "..." button
 * beside it.
 */
#include "app/optiondlg/OptionPages.h"

#include "document/HistoryCombo.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov::app {

// "Grafikviewer": the picture viewer is the explorer or an outside program.
QWidget *BuildViewerPage(const OptionPageKit &kit)
{
    QVBoxLayout *v = nullptr;
    QWidget *page = NewOptionPage("ViewerTabSheet", &v);
    v->addWidget(NewOptionRadios(page, "VTypeRadioGroup", QStringLiteral("&Programm")));
    // Each field gets its own registry name, "FMDir" here and "ExProgPath" below, so their
    // histories stay apart.
    auto *path = NewOptionHistory(page, kit.registry, "ImgPathComboBox", "FMDir");
    v->addWidget(NewOptionLabel(page, "ImgPathLabel", QStringLiteral("&Explorer-Pfad"), path));
    v->addLayout(WithButton(path, NewOptionButton(page, "ImgPathButton", QStringLiteral("..."))));
    auto *program = NewOptionHistory(page, kit.registry, "ExtProgPathComboBox", "ExProgPath");
    v->addWidget(NewOptionLabel(page, "ExtProgPathLabel", QStringLiteral("E&xternes Programm verwenden"), program));
    v->addLayout(WithButton(program, NewOptionButton(page, "ExtProgPathButton", QStringLiteral("..."))));
    v->addStretch();
    return page;
}

} // namespace ov::app
