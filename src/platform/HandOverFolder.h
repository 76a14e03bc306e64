#pragma once

#include <QString>

#include <chrono>

namespace ov::platform {

// Files handed to other programs (the word processor, the external editor, the mail
// program) live in a folder only this user can enter: $XDG_RUNTIME_DIR/orvisto-handover
// with mode 0700, checked to be ours and no link. Every hand-over gets its own file, so a
// program still reading the last picture never sees the next one, and nobody else can plant
// or read a file there. Files older than a day are removed the first time the folder is
// used in a run.
class HandOverFolder
{
public:
    // The folder, created when missing; empty with *error when it cannot be made safe.
    static QString path(QString *error = nullptr);

    // A new empty file "<stem>-XXXXXX<suffix>" (mode 0600) in the folder, its full name;
    // empty with *error on failure. The caller writes the content into it.
    static QString newFile(const QString &stem, const QString &suffix, QString *error = nullptr);

    // Removes the folder's regular files last changed before now - age; returns how many.
    static int removeOlderThan(std::chrono::seconds age);

    // For tests: the next path() resolves and tidies the folder again.
    static void resetForTests();
};

} // namespace ov::platform
