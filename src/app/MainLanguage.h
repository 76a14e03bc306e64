#pragma once

#include <array>

class QAction;

namespace ov::app {

// The main window's share of the language handling: loading the script at start and the
// language menu.

// Loads Templates/Languages.lng of the program folder into the LanguageHub (a missing or
// unreadable file leaves the empty script).
void LoadLanguageScript();

// The entries of "&Sprache" by language index: German, English, Italian, Spanish, French.
using LanguageEntries = std::array<QAction *, 5>;

// German and English are always offered; the others when the script has their section.
void EnableOfferedLanguages(const LanguageEntries &entries);
// Checks the entry of the index; an index outside 0 to 4 checks none.
void CheckLanguageEntry(const LanguageEntries &entries, int languageIndex);

} // namespace ov::app
