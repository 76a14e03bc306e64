#pragma once

#include "ComponentTable.h"
#include "LanguageHub.h"
#include "MultiLanguage.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace ov::i18n {

// What every translated window carries: its table of named components, its translator and
// its ApplyLanguage routine. It registers with the LanguageHub while it lives, so a change of
// language reaches the window while it is open.
//
//   WindowTranslator m_lang{this, "ScaleMultiLanguage", "Set_ScaleForm_Title"};
//   ... build the controls, give each its objectName ...
//   m_lang.components().addDescendants(this);   // or add(widget) one by one
//   m_lang.ApplyCurrentLanguage();               // right after creation
class WindowTranslator : public ILanguageWindow, public ITextSource
{
public:
    // titleKey: the message key of the window caption; empty when the window sets its title
    // itself. The window itself is the owner: a line without a component name reaches it.
    WindowTranslator(QWidget *window, const QString &translatorName, const QString &titleKey = {});
    ~WindowTranslator() override;
    WindowTranslator(const WindowTranslator &) = delete;
    WindowTranslator &operator=(const WindowTranslator &) = delete;

    ComponentTable &components() { return m_components; }
    TMultiLanguage &translator() { return m_translator; }
    const TMultiLanguage &translator() const { return m_translator; }

    // (1) the script, (2) the section of the language index, (3) the caption from the title
    // key, then AfterApply.
    void ApplyLanguage(const ScriptPtr &script, int languageIndex) override;
    // ApplyLanguage with the hub's script and index.
    void ApplyCurrentLanguage();

    QString GetText(const QString &key) const override { return m_translator.GetText(key); }

    // Window-specific work after each ApplyLanguage (captions set by code from message keys).
    std::function<void()> AfterApply;

private:
    QPointer<QWidget> m_window;
    ComponentTable m_components;
    TMultiLanguage m_translator;
    QString m_titleKey;
};

} // namespace ov::i18n
