#include "app/MainLanguage.h"

#include "i18n/LanguageHub.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QActionGroup>

namespace ov::app {

void LoadLanguageScript()
{
    i18n::LanguageHub::instance().LoadScript(platform::programFile(QStringLiteral("Templates/Languages.lng")));
}

void EnableOfferedLanguages(const LanguageEntries &entries)
{
    const auto &script = *i18n::LanguageHub::instance().Script();
    for (int i = 0; i < int(entries.size()); ++i) {
        if (entries[size_t(i)])
            entries[size_t(i)]->setEnabled(i18n::ScriptOffersLanguage(script, i));
    }
}

void CheckLanguageEntry(const LanguageEntries &entries, int languageIndex)
{
    for (int i = 0; i < int(entries.size()); ++i) {
        QAction *entry = entries[size_t(i)];
        if (!entry)
            continue;
        // An exclusive group would keep one entry checked; an unknown index checks none.
        QActionGroup *group = entry->actionGroup();
        const auto policy = group ? group->exclusionPolicy() : QActionGroup::ExclusionPolicy::None;
        if (group)
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        entry->setChecked(i == languageIndex);
        if (group)
            group->setExclusionPolicy(policy);
    }
}

} // namespace ov::app
