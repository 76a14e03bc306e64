#include "app/optiondlg/OptionPages.h"

#include <QVBoxLayout>

namespace ov::app {

// "Sprache": the language of every window.
QWidget *BuildLanguagePage(const OptionPageKit &)
{
    QVBoxLayout *v = nullptr;
    QWidget *page = NewOptionPage("LanguageTabSheet", &v);
    v->addWidget(NewOptionRadios(page, "LanguageRadioGroup", QString::fromUtf8("Sprache auswählen"), 3));
    v->addStretch();
    return page;
}

} // namespace ov::app
