#pragma once

#include "app/options/Options.h"

#include <QHash>
#include <QString>

#include <span>
#include <variant>

namespace ov::app {

class IOptionControls;

// How a control edits its option field.
enum class BindingKind {
    Check,  // check box ↔ flag (inverted: checked means the flag is off)
    Choice, // list, combo box or radio group ↔ item index in a byte; no entry: value kept
    Number, // up-down field ↔ number, clamped to [min, max]
    Text,   // one-line text or history combo ↔ text; kept unless the user edits it
};

struct OptionBinding
{
    const char *control;
    const char *option; // the field's name in the store
    using Field = std::variant<bool TOrvistoOptions::*, quint8 TOrvistoOptions::*, quint16 TOrvistoOptions::*,
                               qint32 TOrvistoOptions::*, QString TOrvistoOptions::*>;
    Field field;
    BindingKind kind;
    int min = 0;
    int max = 0;
    bool inverted = false;
};

// Every control that edits one field directly, page by page.
std::span<const OptionBinding> optionBindings();

// Fields the table leaves out, with the reason: menu switches, values only the standard
// values set, working copies of sub-dialogs and values the dialog converts itself.
struct UnboundOption
{
    const char *field;
    const char *reason;
};
std::span<const UnboundOption> unboundOptions();

// The texts shown at filling, so that storing can tell an edited text from one the user
// left alone (a stored text with line breaks is shown with spaces and kept as it was).
using ShownTexts = QHash<QString, QString>;

// FillFromOptions and StoreToOptions over the table.
void fillBoundControls(const TOrvistoOptions &options, IOptionControls &controls, ShownTexts &shown);
// A list without a selection and a text left as shown write the value of `filled`, the
// record the controls were filled from.
void storeBoundControls(const IOptionControls &controls, const ShownTexts &shown, const TOrvistoOptions &filled,
                        TOrvistoOptions &options);

// A one-line text as a field shows it: line breaks become spaces.
QString oneLineText(const QString &text);

} // namespace ov::app
