#pragma once

#include "LanguageScript.h"

#include <QString>

#include <vector>

namespace ov::i18n {

// Language index (registry value Language) -> section name; anything else is German.
QString SectionNameForLanguageIndex(int languageIndex);
// The optional sections a script offers: index 2 "[italian]", 3 "[espaniol]", 4 "[france]".
bool ScriptOffersLanguage(const LanguageScript &script, int languageIndex);

// A window that takes the main window's script and language index.
class ILanguageWindow
{
public:
    virtual ~ILanguageWindow() = default;
    virtual void ApplyLanguage(const ScriptPtr &script, int languageIndex) = 0;
};

// The program-wide language state: the script the main window loaded, the chosen language
// index, and the open windows that follow a change of language. Windows register themselves
// while they live; the main window's language menu and the Options dialog call SwitchLanguage.
class LanguageHub
{
public:
    static LanguageHub &instance();

    // Reads the script file; a missing or unreadable file leaves the empty script.
    void LoadScript(const QString &fileName);
    void SetScript(ScriptPtr script);
    const ScriptPtr &Script() const { return m_script; }

    int LanguageIndex() const { return m_languageIndex; }
    // Stores the index without translating anything (loading the options).
    void SetLanguageIndex(int languageIndex) { m_languageIndex = languageIndex; }
    // Stores the index and retranslates every registered window, oldest first.
    void SwitchLanguage(int languageIndex);

    void Register(ILanguageWindow *window);
    void Unregister(ILanguageWindow *window);
    const std::vector<ILanguageWindow *> &Windows() const { return m_windows; }

    // For tests: the empty script, index 0, no windows.
    void ResetForTests();

private:
    LanguageHub();

    ScriptPtr m_script;
    int m_languageIndex = 0;
    std::vector<ILanguageWindow *> m_windows;
};

} // namespace ov::i18n
