#pragma once

#include <QString>

#include <array>

namespace ov::shell {

// The dialog's check list: eight picture types and, last, the item that stands for all.
inline constexpr int kShellItemCount = 9;
inline constexpr int kAllTypesItem = 8;
using ShellStates = std::array<bool, kShellItemCount>;

struct ShellItem
{
    QString text;
    QString extension; // empty for the "all types" item
};
const std::array<ShellItem, kShellItemCount> &shellItems();

// The check-list rule after item `changed` took its new state: the last item sets every item
// to its own state; any other item that is unchecked clears the last item.
void applyCheckRule(ShellStates &states, int changed);

// The registered verb and the launcher's key, as the registry holds them.
QString viewVerbCaption();                            // "Mit &Orvisto betrachten"
QString viewCommandFor(const QString &programPath);   // "\"<path>\" \"%1\""
QString defaultIconFor(const QString &programPath);   // "<path>,0"
QString launcherPathBeside(const QString &programPath); // the launcher in the program's folder

QString browserExtensionGuid(); // the identifier the launcher's key is registered under
// "Software\Microsoft\Internet Explorer\Extensions\<guid>"; empty for an identifier that is
// not a single key name, so no other key below Extensions can be addressed through it.
QString browserExtensionKey(const QString &guid);

// A path in double quotes as the registry holds commands, and back; unquote() returns the
// text unchanged when it is not quoted.
QString quoted(const QString &path);
QString unquoted(const QString &text);

} // namespace ov::shell
