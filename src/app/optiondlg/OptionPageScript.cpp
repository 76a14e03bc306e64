#include "app/optiondlg/OptionPages.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace ov::app {

// "Skript": the script "S&kript ausführen" runs, one of the program folder's Script files.
QWidget *BuildScriptPage(const OptionPageKit &)
{
    QVBoxLayout *v = nullptr;
    QWidget *page = NewOptionPage("ScriptTabSheet", &v);
    auto *list = new QListWidget(page);
    list->setObjectName(QStringLiteral("ScriptCheckListBox"));
    v->addWidget(NewOptionLabel(page, "ScriptLabel", QString::fromUtf8("&Aktives Skript (Doppelklick öffnet es):"), list));
    v->addWidget(list, 1);
    return page;
}

} // namespace ov::app
