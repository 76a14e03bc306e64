/*
 * Writes the current language's section of a shared script into the properties of one window's
 * components, and puts back the design values that the section leaves alone. Translate starts a
 * new pass number. For each entry it resolves the lowercase path through the component table and
 * the property tables, converts the text, captures the value from before the first change, and
 * then sets the new value. restoreUntouched then resets every captured value that this pass did
 * not set. SetScript and SetLanguage both run Translate, while LoadScript only picks the section.
 * GetText reads from whichever section the last Translate or LoadScript chose.
 */
#include "MultiLanguage.h"

namespace ov::i18n {

TMultiLanguage::TMultiLanguage(ComponentTable &components, const QString &name)
    : m_components(components)
    , m_name(name)
    , m_script(LanguageScript::empty())
{
}

void TMultiLanguage::SetScript(ScriptPtr script)
{
    // A null script is replaced by the empty script, so m_script is never null and
    // m_script->section can always be called.
    m_script = script ? std::move(script) : LanguageScript::empty();
    Translate();
}

void TMultiLanguage::SetScript(const QStringList &lines)
{
    SetScript(LanguageScript::fromLines(lines));
}

void TMultiLanguage::LoadScript(ScriptPtr script)
{
    m_script = script ? std::move(script) : LanguageScript::empty();
    // Looks up the section under the lowercased language, as Translate does, so GetText works
    // before any pass; no property is written or restored here.
    m_current = m_script->section(asciiLower(m_language));
}

void TMultiLanguage::SetLanguage(const QString &language)
{
    m_language = language;
    Translate();
}

TMultiLanguage::Target TMultiLanguage::resolve(const ScriptEntry &entry) const
{
    const QStringList &path = entry.lowerPath;
    qsizetype step = 0;
    QObject *current = m_components.owner();
    const ComponentTable *table = &m_components;
    // Component steps: each name is owned by the one before.
    while (step + 1 < path.size() && table) {
        QObject *next = table->findLower(path[step]);
        if (!next)
            break;
        // The table owned by the component just found; when it is null, the next loop test ends
        // the walk.
        const ComponentTable *owned = table->ownedTable(path[step]);
        current = next;
        table = owned;
        ++step;
    }
    if (!current)
        return {};
    // Object-property steps (Font), then the property itself.
    const PropertyTables &tables = PropertyTables::instance();
    const PropertyMap *properties = nullptr;
    // Each name between the component and the property must be an Object property, such as font,
    // that has its own map; the next lookup then uses that map instead of the class tables.
    while (step + 1 < path.size()) {
        const PropertyEntry *p = tables.find(current, properties, path[step]);
        if (!p || p->kind != ValueKind::Object || !p->objectProperties)
            return {};
        properties = p->objectProperties;
        ++step;
    }
    const PropertyEntry *property = tables.find(current, properties, path[step]);
    // Only a settable, non-object property is a target; anything else makes the line unresolved.
    if (!property || property->kind == ValueKind::Object || !property->set)
        return {};
    return {current, property};
}

void TMultiLanguage::remember(const Target &target)
{
    const auto key = qMakePair(static_cast<const QObject *>(target.object), target.property);
    auto it = m_design.find(key);
    // An entry is captured when it is missing or its object has been destroyed (the QPointer is
    // null). An existing entry is not read again, so a later pass keeps the original design value.
    // A property without a getter is never captured and so is never restored.
    if (it == m_design.end() || !it->object) {
        if (!target.property->get)
            return;
        it = m_design.insert(key, DesignValue{target.object, target.property, target.property->get(target.object), 0});
    }
    // Marks the value as set in this pass, so restoreUntouched leaves it as the language set it.
    it->touchedInPass = m_pass;
}

void TMultiLanguage::restoreUntouched()
{
    for (auto it = m_design.begin(); it != m_design.end();) {
        if (!it->object) {
            // Entries whose object has been destroyed are dropped instead of being restored.
            it = m_design.erase(it);
            continue;
        }
        // A value captured in an earlier pass but not set by the current section gets its design
        // value back.
        if (it->touchedInPass != m_pass)
            it->property->set(it->object, it->value);
        ++it;
    }
}

void TMultiLanguage::Translate()
{
    // The new pass number makes every mark from earlier passes stale.
    ++m_pass;
    m_rejected.clear();
    m_applied.clear();
    // When there is no section for the language, nothing is applied, but restoreUntouched still
    // returns every captured property to its design value.
    m_current = m_script->section(asciiLower(m_language));
    if (m_current) {
        for (const ScriptEntry &entry : m_current->entries) {
            const Target target = resolve(entry);
            // Lines whose path does not resolve are skipped without being added to m_rejected.
            if (!target.object)
                continue;
            const auto value = PropertyTables::convert(*target.property, entry.value);
            if (!value) {
                // The property keeps its value and the rest of the section still applies.
                m_rejected.append(entry.name + u'=' + entry.value);
                continue;
            }
            // Captures before setting, so the remembered value is the one from before the first
            // change.
            remember(target);
            target.property->set(target.object, *value);
            if (m_recordApplied)
                m_applied.append(entry.name);
        }
    }
    restoreUntouched();
    if (OnTranslate)
        OnTranslate(*this);
}

QString TMultiLanguage::GetText(const QString &key) const
{
    if (!m_current)
        return {};
    // Keys are matched exactly, case included, unlike entry paths, which are matched in lowercase.
    const auto it = m_current->firstIndexOfName.constFind(key);
    if (it == m_current->firstIndexOfName.cend())
        return {};
    return m_current->entries[static_cast<size_t>(it.value())].value;
}

} // namespace ov::i18n
