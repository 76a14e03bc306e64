#pragma once

namespace ov::i18n {
class ComponentTable;
class ITextSource;
} // namespace ov::i18n

namespace ov::capture {

// The hints of the scan-tool menu items come from message keys, not from the entries' own
// script lines: several menus carry the same command.
void SetScanToolHints(const i18n::ComponentTable &components, const i18n::ITextSource &texts);

} // namespace ov::capture
