#include "WindowCatalog.h"

#include "app/ProgressForm.h"

namespace ov::test {

const std::vector<CatalogWindow> &builtWindows()
{
    static const std::vector<CatalogWindow> windows = {
        {QStringLiteral("TProgressForm"), [] { return std::make_unique<ov::app::TProgressForm>(nullptr); }},
    };
    return windows;
}

} // namespace ov::test
