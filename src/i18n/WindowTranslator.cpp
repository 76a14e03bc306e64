/*
 * Ties one window to the language hub: the registration lasts as long as the object. Each apply
 * hands the script and the language section to the window's translator, then sets the caption and
 * runs the window's own hook.
 */
#include "WindowTranslator.h"

namespace ov::i18n {

// m_components is declared before m_translator, so it is built before the translator receives it.
WindowTranslator::WindowTranslator(QWidget *window, const QString &translatorName, const QString &titleKey)
    : m_window(window)
    , m_components(window)
    , m_translator(m_components, translatorName)
    , m_titleKey(titleKey)
{
    LanguageHub::instance().Register(this);
}

WindowTranslator::~WindowTranslator()
{
    // Unregistering here keeps the hub from calling a destroyed translator.
    LanguageHub::instance().Unregister(this);
}

void WindowTranslator::ApplyLanguage(const ScriptPtr &script, int languageIndex)
{
    m_translator.SetScript(script);
    m_translator.SetLanguage(SectionNameForLanguageIndex(languageIndex));
    if (!m_titleKey.isEmpty() && m_window) {
        // Without a script the key has no text: the designed caption stays rather than an
        // empty title bar.
        const QString title = m_translator.GetText(m_titleKey);
        if (!title.isEmpty())
            m_window->setWindowTitle(title);
    }
    // AfterApply runs on every apply, even when there is no title key.
    if (AfterApply)
        AfterApply();
}

void WindowTranslator::ApplyCurrentLanguage()
{
    const LanguageHub &hub = LanguageHub::instance();
    ApplyLanguage(hub.Script(), hub.LanguageIndex());
}

} // namespace ov::i18n
