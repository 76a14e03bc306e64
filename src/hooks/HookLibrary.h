#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QLibrary;

namespace ov::hooks {

// The outside hook library (system-wide input hooks, the recorder's grabber frame), held
// loaded for the life of the object and freed with it. It is looked for only in the
// program's own folders, never on the system's search path; a missing library is no fault,
// every look-up then yields nothing.
class HookLibrary
{
public:
    // The places of a program started from programFolder: the folder itself (a build tree)
    // and ../lib/orvisto (an installed program).
    static QStringList candidatesFor(const QString &programFolder);
    static QString fileName(); // "libovtools32.so"

    explicit HookLibrary(const QStringList &candidates);
    ~HookLibrary();
    HookLibrary(const HookLibrary &) = delete;
    HookLibrary &operator=(const HookLibrary &) = delete;

    bool isLoaded() const;
    QString path() const; // empty when not loaded

    // An entry point by name at every call; null when the library or the entry is missing.
    void *resolve(const char *name) const;

private:
    std::unique_ptr<QLibrary> m_library;
};

} // namespace ov::hooks
