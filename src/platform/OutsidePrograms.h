#pragma once

#include <QString>
#include <QStringList>

namespace ov::platform {

// The first of the program names found on PATH, as a full path; empty when none is there.
QString findProgram(const QStringList &names);

// True when path names an executable regular file (a folder or a plain document is none).
bool isExecutableFile(const QString &path);

// Starts a program detached from us with an argument list (never a shell string); false
// when it could not be started.
bool startProgram(const QString &program, const QStringList &args);

// Runs a short-lived tool and waits for it (at most timeoutMs); its exit code, -1 when it
// did not start or end. *output receives its standard output.
int runProgram(const QString &program, const QStringList &args, QByteArray *output = nullptr, int timeoutMs = 10000);

} // namespace ov::platform
