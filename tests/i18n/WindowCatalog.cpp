#include "WindowCatalog.h"

#include "FakeDialogService.h"
#include "app/MainForm.h"
#include "platform/Registry.h"

#include "app/ProgressForm.h"

namespace ov::test {

const std::vector<CatalogWindow> &builtWindows()
{
    static const std::vector<CatalogWindow> windows = {
        {QStringLiteral("TProgressForm"), [] { return std::make_unique<ov::app::TProgressForm>(nullptr); }},
        {QStringLiteral("TMainForm"),
         [] {
             // A settings store in memory and dialogs that answer themselves.
             static ov::platform::Registry registry{QString()};
             static FakeDialogService dialogs;
             ov::app::MainFormServices services;
             services.registry = &registry;
             services.dialogs = &dialogs;
             return std::make_unique<ov::app::TMainForm>(services);
         }},
    };
    return windows;
}

} // namespace ov::test
