#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace ov::platform {

// A message the desktop's mail program composes: xdg-email opens it with the fields filled
// and the files attached; the user edits and sends it there.
struct DesktopMailRequest
{
    QString to;          // one plain address (checked by the caller)
    QString subject;
    QString body;
    QStringList attachments; // full paths
};

// The argument list for xdg-email (never a shell string).
QStringList desktopMailArguments(const DesktopMailRequest &request);

// Starts xdg-email and returns at once; done(exitCode, error) runs on context's thread when it
// ends (exit code -1 and the reason when it could not start).
void startDesktopMail(const DesktopMailRequest &request, QObject *context,
                      std::function<void(int exitCode, const QString &error)> done);
// The same, waiting for xdg-email to end (the command line); its exit code, -1 when it
// could not start or did not end within a minute.
int runDesktopMail(const DesktopMailRequest &request, QString *error);

// "mailto:to?subject=...&body=..." with every field percent-encoded.
QString mailtoUrl(const QString &to, const QString &subject, const QString &body);
// Hands a mailto URL to the desktop's URL opener (xdg-open).
bool openMailtoUrl(const QString &url, QString *error = nullptr);

} // namespace ov::platform
