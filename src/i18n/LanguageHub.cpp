/*
 * Keeps the single program-wide language state: the shared script, the current index and the
 * registered windows. SwitchLanguage retranslates those windows in registration order. The free
 * functions map an index to a section name and check whether a script offers that section.
 */
#include "LanguageHub.h"

#include <algorithm>

namespace ov::i18n {

QString SectionNameForLanguageIndex(int languageIndex)
{
    switch (languageIndex) {
    case 1: return QStringLiteral("english");
    case 2: return QStringLiteral("italian");
    case 3: return QStringLiteral("espaniol");
    case 4: return QStringLiteral("france");
    default: return QStringLiteral("german");
    }
}

bool ScriptOffersLanguage(const LanguageScript &script, int languageIndex)
{
    // Indices 0 and 1 are offered whatever the script holds.
    if (languageIndex == 0 || languageIndex == 1)
        return true;
    if (languageIndex < 2 || languageIndex > 4)
        return false;
    // The header must be a whole raw line, letter case ignored: for index 3, "[Espaniol]" counts
    // but " [espaniol]" does not.
    return script.hasLine(u'[' + SectionNameForLanguageIndex(languageIndex) + u']');
}

LanguageHub::LanguageHub()
    : m_script(LanguageScript::empty())
{
}

LanguageHub &LanguageHub::instance()
{
    static LanguageHub hub;
    return hub;
}

void LanguageHub::LoadScript(const QString &fileName)
{
    m_script = LanguageScript::load(fileName);
}

void LanguageHub::SetScript(ScriptPtr script)
{
    // A null script becomes the shared empty one, so Script() never hands out null.
    m_script = script ? std::move(script) : LanguageScript::empty();
}

void LanguageHub::SwitchLanguage(int languageIndex)
{
    m_languageIndex = languageIndex;
    // A window may close or open another one while it is translated: walk a copy and skip
    // the ones that went away meanwhile.
    const std::vector<ILanguageWindow *> windows = m_windows;
    for (ILanguageWindow *window : windows) {
        if (std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end())
            window->ApplyLanguage(m_script, m_languageIndex);
    }
}

void LanguageHub::Register(ILanguageWindow *window)
{
    // Null and already registered windows are ignored, so each window is translated once per
    // switch.
    if (window && std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        m_windows.push_back(window);
}

void LanguageHub::Unregister(ILanguageWindow *window)
{
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
}

void LanguageHub::ResetForTests()
{
    m_script = LanguageScript::empty();
    m_languageIndex = 0;
    m_windows.clear();
}

} // namespace ov::i18n
