/*
 * Builds the program page from a table of sixteen check boxes split into two columns by a flag.
 * Below them come a row with the background colour lists and the opening options, then a
 * right-aligned shell-extensions button. The table decides both creation order and column, and one
 * of its boxes is hidden right after by looking it up by object name. kit is not used.
 */
#include "app/optiondlg/OptionPages.h"

#include "document/AnnotationDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov::app {

// "Programm": the main window, the tray, the explorer and opening.
QWidget *BuildProgramPage(const OptionPageKit &)
{
    QVBoxLayout *v = nullptr;
    QWidget *page = NewOptionPage("ProgramTabSheet", &v);
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    // Each entry names a check box, gives its caption in UTF-8 and says whether it goes in the
    // left column; eight entries go left and eight go right.
    const struct
    {
        const char *name;
        const char *caption;
        bool leftColumn;
    } checks[] = {
        {"AutoWinCenterCheckBox", "Fenster nach Scan &zentrieren", true},
        {"StatBarCheckBox", "&Statusleiste", true},
        {"OnceCellStatbarCheckBox", "Statusleiste Ein&zellig", true},
        {"StatBarHintsCheckBox", "S&tatusleisten-Hinweistexte", true},
        {"ControlHintsCheckBox", "St&euerelement-Hinweistexte", true},
        {"XPMenStyleCheckBox", "Office XP Men&üs", true},
        {"XPContrStyleCheckBox", "Office X&P Controldesign", true},
        {"FSClosedClickCheckBox", "Ganzer Bildschirm per &Klick schliessen", true},
        {"FileExpCheckBox", "Datei-E&xplorer", false},
        {"ShowOnlyGraphTypesCheckBox", "Datei-Explorer &nur Grafikdateien", false},
        {"MagneticFECheckBox", "Datei-Explorer &links anheften", false},
        {"SaveHistCheckBox", "Speichern an Datei-&History", false},
        {"TnaUseCheckBox", "System-Tray &verwenden", false},
        {"AutoSysStartCheckBox", "&Start &bei Systemstart", false},
        {"TrayStartCheckBox", "In System-Tray starten", false},
        {"EndDlgCheckBox", "Programm&ende bestätigen", false},
    };
    for (const auto &c : checks) {
        // fromUtf8 is needed because several captions contain umlauts.
        QCheckBox *box = NewOptionCheck(page, c.name, QString::fromUtf8(c.caption));
        (c.leftColumn ? left : right)->addWidget(box);
    }
    // findChild matches the object name taken from the table, so renaming that entry would make
    // this return null. The hidden box stays a child of the page and keeps its place in the right
    // column, so lookups by name still find it.
    page->findChild<QCheckBox *>(QStringLiteral("ShowOnlyGraphTypesCheckBox"))->setVisible(false);
    columns->addLayout(left);
    columns->addLayout(right);
    v->addLayout(columns);

    auto *lower = new QHBoxLayout;
    // The colour group uses a grid with labels in column 0 and the colour lists in column 1.
    auto *colours = new QGroupBox(QStringLiteral("Hintergr&und-Farbe"), page);
    colours->setObjectName(QStringLiteral("BackColorGroupBox"));
    auto *grid = new QGridLayout(colours);
    auto *client = NewOptionColours(colours, "BackColrComboBox");
    auto *shapes = NewOptionColours(colours, "ShapeColorBgComboBox");
    grid->addWidget(NewOptionLabel(colours, "BackColrLabel", QStringLiteral("Client-Bere&ich:"), client), 0, 0);
    grid->addWidget(client, 0, 1);
    grid->addWidget(NewOptionLabel(colours, "ShapeColorBgLabel", QStringLiteral("S&can-Shapes:"), shapes), 1, 0);
    grid->addWidget(shapes, 1, 1);
    lower->addWidget(colours);

    auto *open = new QGroupBox(QString::fromUtf8("&Öffnen"), page);
    open->setObjectName(QStringLiteral("OpenGroupBox"));
    auto *o = new QVBoxLayout(open);
    o->addWidget(NewOptionCheck(open, "OAsBmpCheckBox", QString::fromUtf8("Alle Dateien als Bitma&p öffnen")));
    o->addWidget(NewOptionCheck(open, "ExtGrafikEditorCheckBox", QStringLiteral("Externen Grafikeditor verwenden")));
    auto *editorRow = new QHBoxLayout;
    editorRow->addWidget(NewOptionButton(open, "ExtGrEdtButton", QStringLiteral("&Grafikeditor...")));
    editorRow->addWidget(NewOptionCheck(open, "OVVisAScanCheckBox", QStringLiteral("OV sichtbar")));
    o->addLayout(editorRow);
    lower->addWidget(open);
    v->addLayout(lower);

    auto *shellRow = new QHBoxLayout;
    // The leading stretch pushes the shell button to the right edge of the page.
    shellRow->addStretch();
    shellRow->addWidget(NewOptionButton(page, "ShellExtButton", QStringLiteral("Shell-Erweiterungen...")));
    v->addLayout(shellRow);
    v->addStretch();
    return page;
}

} // namespace ov::app
