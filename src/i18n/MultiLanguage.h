#pragma once

#include "ComponentTable.h"
#include "LanguageScript.h"
#include "PropertyTable.h"
#include "TextSource.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <vector>

namespace ov::i18n {

// The translator of one window: writes the lines of the chosen language into the properties of
// the window's components and answers message keys. Assigning the script or the language runs
// a full translation pass. Every window has its own; the main window's loads the script, the
// others share it.
class TMultiLanguage : public ITextSource
{
public:
    // components: what the owning window has registered; outlives the translator.
    TMultiLanguage(ComponentTable &components, const QString &name);
    ~TMultiLanguage() override = default;
    TMultiLanguage(const TMultiLanguage &) = delete;
    TMultiLanguage &operator=(const TMultiLanguage &) = delete;

    const QString &Name() const { return m_name; }

    // Shares the given script (it is immutable) and runs a pass.
    void SetScript(ScriptPtr script);
    // Takes a copy of loose lines; for callers that build a script by hand.
    void SetScript(const QStringList &lines);
    // Shares the script without a pass: the main window loads its script this way at start.
    void LoadScript(ScriptPtr script);
    const ScriptPtr &Script() const { return m_script; }

    void SetLanguage(const QString &language);
    const QString &Language() const { return m_language; }

    // One translation pass over the owner's components, then OnTranslate.
    void Translate();

    // First entry of the current section whose name equals key exactly; empty when none.
    QString GetText(const QString &key) const override;

    std::function<void(TMultiLanguage &)> OnTranslate;

    // Lines of the last pass whose value the property could not take: "name=value".
    const QStringList &LastRejectedLines() const { return m_rejected; }
    // When on, the names of the lines that took effect in a pass are kept (language checks).
    void SetRecordApplied(bool on) { m_recordApplied = on; }
    const QStringList &LastAppliedNames() const { return m_applied; }

private:
    struct Target
    {
        QObject *object = nullptr;
        const PropertyEntry *property = nullptr;
    };
    Target resolve(const ScriptEntry &entry) const;
    void remember(const Target &target);
    void restoreUntouched();

    ComponentTable &m_components;
    QString m_name;
    ScriptPtr m_script;
    QString m_language;
    const ScriptSection *m_current = nullptr;

    // Design texts seen before the first line changed them, restored when a later language
    // has no line for them (the German design texts come back when switching to German).
    struct DesignValue
    {
        QPointer<QObject> object;
        const PropertyEntry *property = nullptr;
        QVariant value;
        quint64 touchedInPass = 0;
    };
    QHash<QPair<const QObject *, const PropertyEntry *>, DesignValue> m_design;
    quint64 m_pass = 0;

    QStringList m_rejected;
    bool m_recordApplied = false;
    QStringList m_applied;
};

} // namespace ov::i18n
