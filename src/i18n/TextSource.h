#pragma once

#include <QString>

namespace ov::i18n {

// Answers message keys ("msgdlg_closequery") with their text in the chosen language;
// a key the script does not have answers with an empty text.
class ITextSource
{
public:
    virtual ~ITextSource() = default;
    virtual QString GetText(const QString &key) const = 0;
};

} // namespace ov::i18n
