#pragma once

#include <QStringList>

namespace ov::output {

// `orvisto32 --mail FILE`: mails the picture in FILE as "&Senden..." does, with the options
// of the registry, without a display. The SMTP password comes from the secret store, else it
// is read once from standard input. Exit 0 sent (or handed to the mail program), 1 failed
// (one line on stderr), 2 usage.
int RunMailCommand(const QStringList &arguments);

QString MailCommandHelp();

} // namespace ov::output
