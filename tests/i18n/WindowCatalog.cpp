/*
 * Lists every window the i18n tests build. Each entry pairs a class name, used in failure
 * messages, with a factory that returns a freshly built window as a unique_ptr. The English walk
 * and the script-file test go through this list, create each window, translate or read it, and
 * destroy it before the next entry. What a window needs, such as a settings registry, a dialog
 * service, command objects, a document or a printer, is held in function-local statics inside the
 * factories. These statics outlive every window built from them and are shared by repeated builds.
 * Some factories also put the window into a state that builds or shows more components.
 */
#include "WindowCatalog.h"

#include <QPrinter>

#include "FakeDialogService.h"
#include "app/AboutForm.h"
#include "app/dialogs/DragDropFilesForm.h"
#include "app/MainForm.h"
#include "platform/Registry.h"
#include "shell/ShlExtType.h"
#include "tools/ExeToolCommands.h"
#include "tools/ExtractForms.h"
#include "batch/AllKonvForm.h"
#include "batch/ImgGalForm.h"
#include "explorer/ExplorerForms.h"
#include "explorer/ImgPreviewForm.h"
#include "explorer/DateFindForm.h"
#include "output/GraphEdtForm.h"
#include "output/PrPrevForm.h"
#include "video/AskAviViewForm.h"
#include "video/AviViewForm.h"
#include "video/RecorderForm.h"
#include "video/SaveAviEdtForm.h"
#include "explorer/SlideConfigForm.h"
#include "tools/FileSplitForm.h"
#include "tools/FileToolForms.h"
#include "tools/KeyboardHelpForm.h"
#include "tools/TextOutputModel.h"
#include "tools/TextSearchForms.h"
#include "tools/ToolCommands.h"
#include "document/ColViewForm.h"
#include "document/Document.h"
#include "document/JpgScaleForm.h"
#include "document/PointerDialog.h"
#include "capture/CoordScanForm.h"
#include "capture/ScanTestForm.h"
#include "capture/ContrClassForm.h"
#include "document/AnnotationDialogs.h"
#include "document/PixelDialogs.h"
#include "app/dialogs/BaseModalForm.h"
#include "document/FullScreenForm.h"
#include "document/GifColOptForm.h"
#include "output/MailForms.h"
#include "platform/SecretStore.h"

#include "app/dialogs/ProgressForm.h"
#include "app/optiondlg/MinKindForm.h"
#include "app/optiondlg/OptionDlgForm.h"

namespace ov::test {

namespace {

// Shared by the four tool windows that take exe tool commands. Their dialog service, registry and
// commands are one set of objects, created on first use and kept for the life of the binary.
ov::tools::ExeToolCommands &exeToolCommands()
{
    static FakeDialogService dialogs;
    // Constructed with an empty QString, like every registry in this file.
    static ov::platform::Registry registry{QString()};
    // The aggregate slots are filled by position. Only the dialog service and the registry are
    // given; the other slots are null or empty.
    static ov::tools::ExeToolCommands commands({&dialogs, nullptr, &registry, nullptr, {}, {}});
    return commands;
}

} // namespace

const std::vector<CatalogWindow> &builtWindows()
{
    // Built once, on the first call. The factories run only when a test calls create, so no window
    // exists before then.
    static const std::vector<CatalogWindow> windows = {
        {QStringLiteral("TProgressForm"), [] { return std::make_unique<ov::app::TProgressForm>(nullptr); }},
        {QStringLiteral("TAboutDlgBMForm"),
         [] { return std::make_unique<ov::app::TAboutDlgBMForm>(QStringLiteral("5.0.0.1")); }},
        {QStringLiteral("TDragDropFilesBMForm"),
         [] { return std::make_unique<ov::app::TDragDropFilesBMForm>([](const QString &) {}, nullptr); }},
        {QStringLiteral("TColViewForm"), [] { return std::make_unique<ov::document::TColViewForm>(nullptr); }},
        {QStringLiteral("TJpgScaleBMForm"),
         [] {
             // Static, so the document stays alive for any form built from it.
             static ov::document::TDocument document;
             return std::make_unique<ov::document::TJpgScaleBMForm>(document, nullptr);
         }},
        {QStringLiteral("TFullScreenForm"),
         [] { return std::make_unique<ov::document::TFullScreenForm>(QImage(4, 4, QImage::Format_RGB32), false, true); }},
        {QStringLiteral("TGifColOptBMForm"), [] { return std::make_unique<ov::document::TGifColOptBMForm>(0); }},
        {QStringLiteral("TScanBTestBMForm"),
         [] { return std::make_unique<ov::capture::TScanBTestBMForm>(ov::capture::OverlaySettings{}, true, [] {}); }},
        {QStringLiteral("TMinKindBMForm"), [] { return std::make_unique<ov::app::TMinKindBMForm>(true, 3); }},
        {QStringLiteral("TOptionDlgBMForm"),
         [] {
             // Each factory has its own statics, so every window kind gets its own registry and
             // dialog service, and these outlive the forms.
             static ov::platform::Registry registry{QString()};
             static FakeDialogService dialogs;
             // The services struct is local and filled on each call; only the pointers it holds
             // refer to objects that outlive the factory.
             ov::app::OptionDialogServices services;
             services.registry = &registry;
             services.dialogs = &dialogs;
             // A single printer name, so the printer list is not empty.
             services.printers = {QStringLiteral("OVTEST")};
             auto form = std::make_unique<ov::app::TOptionDlgBMForm>(services);
             // The controls are set from a default-constructed options object before the window is
             // returned.
             form->FillFromOptions(ov::app::TOrvistoOptions{});
             return form;
         }},
        {QStringLiteral("TMainForm"),
         [] {
             // A settings store in memory and dialogs that answer themselves.
             static ov::platform::Registry registry{QString()};
             static FakeDialogService dialogs;
             ov::app::MainFormServices services;
             services.registry = &registry;
             services.dialogs = &dialogs;
             // This registry and dialog service are separate from those of the other factories.
             return std::make_unique<ov::app::TMainForm>(services);
         }},
        {QStringLiteral("TFileSplitBMForm"),
         [] {
             static FakeDialogService dialogs;
             // Constructed with the dialog service; the two remaining slots are null.
             static ov::tools::ToolCommands commands({&dialogs, nullptr, nullptr});
             return std::make_unique<ov::tools::TFileSplitBMForm>(&commands);
         }},
        // The conversion dialog once per page, so every page is built and walked.
        {QStringLiteral("TAllKonvBMForm"),
         [] {
             static FakeDialogService dialogs;
             static ov::platform::Registry registry{QString()};
             ov::batch::BatchServices services;
             services.dialogs = &dialogs;
             services.registry = &registry;
             auto form = std::make_unique<ov::batch::TAllKonvBMForm>(services);
             // The last call leaves page 3 showing when the window is returned.
             for (int page : {1, 2, 3})
                 form->SetPage(page);
             return form;
         }},
        {QStringLiteral("TImgGalBMForm"),
         [] {
             static FakeDialogService dialogs;
             static ov::platform::Registry registry{QString()};
             ov::batch::BatchServices services;
             services.dialogs = &dialogs;
             services.registry = &registry;
             return std::make_unique<ov::batch::TImgGalBMForm>(services);
         }},
        {QStringLiteral("TImgPreviewBMForm"),
         [] {
             // Services are default-constructed and nothing is assigned to them.
             ov::explorer::TImgPreviewBMForm::Services services;
             auto form = std::make_unique<ov::explorer::TImgPreviewBMForm>(ov::explorer::BrowseMode::ChosenFolder, services);
             // The controls a folder shows, all of them.
             for (QWidget *w : form->PropPanel->findChildren<QWidget *>())
                 w->setVisible(true);
             return form;
         }},
        {QStringLiteral("TRecorderForm"), [] { return std::make_unique<ov::video::TRecorderForm>(); }},
        {QStringLiteral("TSaveAviEdtForm"), [] { return std::make_unique<ov::video::TSaveAviEdtForm>(); }},
        {QStringLiteral("TAviViewBMForm"),
         [] { return std::make_unique<ov::video::TAviViewBMForm>(ov::video::TAviViewBMForm::Services{}); }},
        {QStringLiteral("TAskAviViewBMForm"), [] { return std::make_unique<ov::video::TAskAviViewBMForm>(); }},
        {QStringLiteral("TGraphEdtBMForm"), [] { return std::make_unique<ov::output::TGraphEdtBMForm>(nullptr, nullptr); }},
        {QStringLiteral("TPrPrevForm"),
         [] {
             // PdfFormat makes QPrinter write to a PDF file instead of a printer device, so the
             // preview can be built where no printer is installed.
             static QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             // The form gets the printer's address; its two other arguments are null.
             return std::make_unique<ov::output::TPrPrevForm>(&printer, nullptr, nullptr);
         }},
        {QStringLiteral("TDateFindBMForm"),
         [] {
             ov::explorer::TDateFindBMForm::Services services;
             // Only systemSearch is set, to a callable that does nothing.
             services.systemSearch = [] {};
             return std::make_unique<ov::explorer::TDateFindBMForm>(services);
         }},
        {QStringLiteral("TSlideConfigBMForm"),
         [] { return std::make_unique<ov::explorer::TSlideConfigBMForm>(ov::explorer::SlideSettings{}, false); }},
        {QStringLiteral("TBorderPropertyBMForm"), [] { return ov::document::NewBorderForm(nullptr, nullptr); }},
        {QStringLiteral("TNumKindBMForm"), [] { return ov::document::NewNumberingForm(nullptr, nullptr); }},
        {QStringLiteral("TRGBChannelsBMForm"), [] { return ov::document::NewChannelShiftForm(nullptr, nullptr); }},
        {QStringLiteral("TAntialiasing2BMForm"), [] { return ov::document::NewSmoothStrengthForm(nullptr, nullptr); }},
        {QStringLiteral("TNewDimPicBMForm"),
         [] { return ov::document::NewPictureSizeForm(nullptr, QSize(640, 480), QSize(1920, 1080), nullptr); }},
        {QStringLiteral("TScaleBMForm"), [] { return ov::document::NewPersistentScaleForm(nullptr, nullptr); }},
        {QStringLiteral("TGraphDimBMForm"), [] { return ov::document::NewViewSizeForm(nullptr, QSize(640, 480), nullptr); }},
        {QStringLiteral("TContrClassForm"), [] { return std::make_unique<ov::capture::TContrClassForm>(nullptr); }},
        {QStringLiteral("TCoordScanBMForm"),
         [] { return std::make_unique<ov::capture::TCoordScanBMForm>(QSize(1280, 1024), nullptr); }},
        {QStringLiteral("TMouseTestBMForm"), [] { return std::make_unique<ov::document::TMouseTestBMForm>(); }},
        {QStringLiteral("TKeybHlpBMForm"),
         [] {
             // A dialog service of its own, separate from the shared one used by the exe tool
             // windows.
             static FakeDialogService dialogs;
             ov::tools::TKeybHlpBMForm::Services services;
             services.dialogs = &dialogs;
             return std::make_unique<ov::tools::TKeybHlpBMForm>(services);
         }},
        {QStringLiteral("TExtractBMForm"),
         [] { return std::make_unique<ov::tools::TExtractBMForm>(&exeToolCommands()); }},
        {QStringLiteral("TIcoResBatchBMForm"),
         [] { return std::make_unique<ov::tools::TIcoResBatchBMForm>(&exeToolCommands()); }},
        {QStringLiteral("TIconLinkExtBMForm"),
         [] { return std::make_unique<ov::tools::TIconLinkExtBMForm>(&exeToolCommands()); }},
        {QStringLiteral("TFileInfDlgBMForm"),
         [] {
             // Built on the shared exeToolCommands() object, like the three tool windows above it.
             auto form = std::make_unique<ov::tools::TFileInfDlgBMForm>(&exeToolCommands());
             // The bitmap note is switched on, so the window is tested in that state.
             form->SetBmpNoteVisible(true);
             return form;
         }},
        {QStringLiteral("TFindOptBMForm"), [] { return std::make_unique<ov::tools::TFindOptBMForm>(); }},
        {QStringLiteral("TMapiConfigBMForm"), [] { return std::make_unique<ov::output::TMapiConfigBMForm>(nullptr); }},
        {QStringLiteral("TSmtpBMForm"),
         [] {
             // An in-memory secret store, static so it outlives the form that holds its address.
             static ov::platform::MemorySecretStore secrets;
             return std::make_unique<ov::output::TSmtpBMForm>(nullptr, &secrets);
         }},
        {QStringLiteral("TFindProcessForm"),
         [] { return std::make_unique<ov::tools::TFindProcessForm>(QStringLiteral("x"), QStringLiteral("/")); }},
        {QStringLiteral("TFileOutputBDForm"),
         [] {
             // A static model passed by address, so it outlives the form.
             static ov::tools::TextOutputModel model;
             return std::make_unique<ov::tools::TFileOutputBDForm>(&model, nullptr);
         }},
        {QStringLiteral("TDirBDForm"), [] { return std::make_unique<ov::explorer::TDirBDForm>(nullptr); }},
        {QStringLiteral("TNavBDForm"), [] { return std::make_unique<ov::explorer::TNavBDForm>(nullptr); }},
        {QStringLiteral("TDynEntryBMForm"),
         [] { return std::make_unique<ov::explorer::TDynEntryBMForm>(QStringList{QStringLiteral("Urlaub")}, nullptr); }},
        {QStringLiteral("TShlExtTypeBMForm"),
         [] {
             static ov::platform::Registry registry{QString()};
             static FakeDialogService dialogs;
             // Built from the static registry and dialog service just above, and kept for the
             // binary like them; the form is given the registration object itself.
             static ov::shell::ShellRegistration shell({&registry, &dialogs, nullptr, QString(), QString()});
             return std::make_unique<ov::shell::TShlExtTypeBMForm>(shell);
         }},
    };
    // Returned by const reference, so every caller goes through the same vector.
    return windows;
}

} // namespace ov::test
