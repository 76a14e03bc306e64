#pragma once

#include <QString>

namespace ov::app {

// The manual: HTML pages in the program folder's help/<de|en>/HTM_Grafik/, one per menu and
// dialog, shown in the desktop's browser. The page of a topic in the current language.
QString HelpTopicFile(const QString &topic);
// True while the manual's pages are installed.
bool HelpAvailable();
// The manual's page of a dialog by its class name; the main page for a dialog without one.
QString DialogHelpTopic(const QString &className);
// Opens the topic's page (the main page when the topic has none); false when it cannot.
bool ShowHelpTopic(const QString &topic);

} // namespace ov::app
