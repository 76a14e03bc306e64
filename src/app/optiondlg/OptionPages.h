#pragma once

#include "app/optiondlg/OptionWidgets.h"

#include <QString>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace ov::platform {
class Registry;
}

namespace ov::app {

// What a page needs to build its controls.
struct OptionPageKit
{
    ov::platform::Registry &registry;
};

// One builder per page, in tab order; each returns the page with its named controls.
QWidget *BuildFilesPage(const OptionPageKit &kit);
QWidget *BuildProgramPage(const OptionPageKit &kit);
QWidget *BuildScanPage(const OptionPageKit &kit);
QWidget *BuildViewerPage(const OptionPageKit &kit);
QWidget *BuildHotkeysPage(const OptionPageKit &kit);
QWidget *BuildScriptPage(const OptionPageKit &kit);
QWidget *BuildPrintPage(const OptionPageKit &kit);
QWidget *BuildTimeScanPage(const OptionPageKit &kit);
QWidget *BuildAviPage(const OptionPageKit &kit);
QWidget *BuildSavePage(const OptionPageKit &kit);
QWidget *BuildLanguagePage(const OptionPageKit &kit);
QWidget *BuildOtherPage(const OptionPageKit &kit);

// A page widget with its name and a vertical layout.
QWidget *NewOptionPage(const char *name, QVBoxLayout **layout);
// A field with its "..." button beside it.
QHBoxLayout *WithButton(QWidget *field, QWidget *button);

} // namespace ov::app
