#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>

class QObject;
struct QMetaObject;

namespace ov::i18n {

// How a script value is read for a property.
enum class ValueKind {
    String,      // any text
    Boolean,     // True / False
    Integer,     // numbers and the cl.., cr.., .._CHARSET and #hex forms
    Enumeration, // one identifier of the entry's table
    Set,         // identifiers of the entry's table, "[a,b]"
    StringList,  // the whole list; each line break starts an item
    Float,       // a number with an optional fraction
    Object,      // a sub-object (Font): only a path step, never set itself
};

struct PropertyEntry;
// Lower-case property name -> entry.
using PropertyMap = QHash<QString, PropertyEntry>;
using IdentifierMap = QHash<QString, int>; // lower-case identifier -> value

// One published property: the only way a language line can change an object. The setter gets
// the converted value (QString, bool, int, QStringList or double); text properties also have a
// getter so that the design text comes back when a later language has no line for it.
struct PropertyEntry
{
    PropertyEntry() = default;
    PropertyEntry(ValueKind k, std::function<void(QObject *, const QVariant &)> setter,
                  std::function<QVariant(QObject *)> getter = {})
        : kind(k)
        , set(std::move(setter))
        , get(std::move(getter))
    {
    }

    ValueKind kind = ValueKind::String;
    std::function<void(QObject *, const QVariant &)> set;
    std::function<QVariant(QObject *)> get;
    const IdentifierMap *identifiers = nullptr;
    const PropertyMap *objectProperties = nullptr;
};

// The published properties per Qt class. Lookup walks the class chain, so a QPushButton finds
// the entries of QAbstractButton and QWidget; a derived class's entry wins over its base's.
// Windows with own widget classes register them here.
class PropertyTables
{
public:
    static PropertyTables &instance();

    void registerClass(const QMetaObject *cls, const PropertyMap &properties);
    // Entry of the object's class (properties == nullptr) or of a sub-object's map.
    const PropertyEntry *find(const QObject *obj, const PropertyMap *properties,
                              const QString &lowerName) const;
    // Converts a script value for the entry's kind; nullopt when the text fits no accepted form.
    static std::optional<QVariant> convert(const PropertyEntry &entry, const QString &text);

private:
    PropertyTables();
    using EntryIndex = QHash<QString, const PropertyEntry *>;
    EntryIndex flattened(const QMetaObject *cls) const;

    // Entries never move nor die: translators keep pointers to them between passes.
    std::deque<PropertyEntry> m_storage;
    QHash<const QMetaObject *, EntryIndex> m_registered;
    mutable QHash<const QMetaObject *, EntryIndex> m_flattened;
};

} // namespace ov::i18n
