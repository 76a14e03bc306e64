#pragma once

#include "app/options/OptionBindings.h"
#include "app/options/Options.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ov::app {

class IOptionControls;

// The pages of the dialog, in tab order.
enum OptionPage {
    PageFiles = 0,
    PageProgram,
    PageScan,
    PageViewer,
    PageHotkeys,
    PageScript,
    PagePrint,
    PageTimeScan,
    PageAvi,
    PageSave,
    PageLanguage,
    PageOther,
    OptionPageCount
};

// The design entries of a list, combo box or radio group (German; the language script
// translates them). Empty for a control that is filled at run time.
QStringList optionDesignItems(const QString &control);

// The help topic of a page ("filereg.htm" ...).
QString optionPageHelpTopic(int page);

// ---- Scan delay list: "100", "240 (Standard)", "400" ... "3000", and an own twelfth entry ----
QStringList scanDelayItems();
// Fills the list for a stored delay: a listed value selects its entry, one below 240 or above
// 3000 becomes the twelfth entry, any other leaves the list without a selection.
void fillScanDelay(IOptionControls &c, qint32 delay);
// The delay the list stands for; nullopt when nothing is selected or the own entry is no
// integer (*invalid set then).
std::optional<qint32> storedScanDelay(const IOptionControls &c, bool *invalid = nullptr);
// "...": the typed text becomes the twelfth entry, replacing an earlier one.
void setOwnScanDelay(IOptionControls &c, const QString &text);

// ---- The AVI grabber sizes a screen of this width can show ----
// Entries 0..4 ("240 x 300" ... "1152 x 864"); an entry wider or taller than the screen is off.
std::array<bool, 5> aviSizesUsable(int screenWidth, int screenHeight);

// ---- The key of the scan-tool hint for a list entry (the numbering skips 8) ----
QString scanToolHintKey(int entry);

// ---- Hotkeys: true when list `tag` (1..6) shows the same entry as another list ----
bool hotkeyClashes(const IOptionControls &c, int tag);

// The state of the dialog outside its controls.
struct OptionDialogState
{
    TOrvistoOptions work;      // working copies (Script, GifColOpt, HotkeyCursor, mail texts ...)
    ShownTexts shown;          // texts as filled in
    int soundAtOpening = 0;    // SoundFileNr at opening
};

// Algorithm of filling: every control and working copy from the record.
void FillFromOptions(const TOrvistoOptions &o, IOptionControls &c, OptionDialogState &s);
// Writes controls and working copies into the record. The returned key names a message to
// show (a custom delay that is no integer); the rest of the record is written anyway.
QString StoreToOptions(const IOptionControls &c, const OptionDialogState &s, TOrvistoOptions &o,
                       bool *timeScanRunning);

// Enabling and coupling: runs the rule of the control `name` after it changed. `activePage`
// is the page shown; `folderExists` answers for the AVI folder checks. A message key to show
// and a control to focus come back when a rule refused a change.
struct RuleContext
{
    int activePage = 0;
    std::function<bool(const QString &)> folderExists;
};
struct RuleOutcome
{
    QString messageKey;
    QString focus;
};
RuleOutcome ApplyRule(const QString &name, IOptionControls &c, const RuleContext &ctx);
// Every enabling rule at once, so the enabling matches the values (after filling).
void ApplyAllEnabling(IOptionControls &c);

// ---- Checks before a page change and before closing ----
struct ValidationOutcome
{
    QString messageKey; // empty: nothing to say
    int page = -1;      // page to show
    QString focus;      // control to focus
    bool chooseEditor = false;
};
// The automatic-file check (only when `checkFiles`) and then the editor check.
ValidationOutcome ValidatePages(const IOptionControls &c, const QString &editorPath, bool checkFiles,
                                const std::function<bool(const QString &)> &folderExists,
                                const std::function<bool(const QString &)> &fileExists);
// Silent: may the dialog close? `chooseEditor` runs the editor choice and answers its result.
bool CheckBeforeClose(const IOptionControls &c, const QString &editorPath,
                      const std::function<bool(const QString &)> &folderExists,
                      const std::function<bool()> &chooseEditor);

// ---- Standard values ----
struct StandardContext
{
    QString programFolder;                       // holds "Pictures" and "AviPics"
    QString footerText;                          // the program's title and copyright line
    std::function<bool(const QString &)> folderExists;
    std::function<bool(const QString &)> makeFolder;
};
// "Standardwerte" of one page (9 splits into its three boxes: 90 GIF, 91 JPG, 92 bitmap).
// Returns the message key to show, if any.
QString ApplyPageStandards(int page, IOptionControls &c, OptionDialogState &s, const StandardContext &ctx);
// "Orvisto Standard-Einstellungen": all of them; returns the closing message key.
QString ApplyAllStandards(IOptionControls &c, OptionDialogState &s, const StandardContext &ctx);

} // namespace ov::app
