#include "app/options/OptionBindings.h"

#include "app/options/OptionControls.h"

#include <algorithm>

namespace ov::app {

namespace {

using O = TOrvistoOptions;
using K = BindingKind;

// The option's name and member come from one token, so they cannot disagree.
#define OV_BIND(control, field, ...) OptionBinding{control, #field, &O::field, __VA_ARGS__}

const OptionBinding kBindings[] = {
    // "Dateien"
    OV_BIND("PersSaveCheckBox", PersSave, K::Check),
    OV_BIND("OutDirComboBox", OutDir, K::Text),
    OV_BIND("FileTypRadioGroup", FileTyp, K::Choice),
    OV_BIND("FileNameComboBox", FileName, K::Text),
    // "Programm"
    OV_BIND("AutoWinCenterCheckBox", AutoWinCenter, K::Check),
    OV_BIND("StatBarCheckBox", StatBar, K::Check),
    OV_BIND("OnceCellStatbarCheckBox", OnceCellStatbar, K::Check),
    OV_BIND("StatBarHintsCheckBox", StatBarHints, K::Check),
    OV_BIND("ControlHintsCheckBox", ControlHints, K::Check),
    OV_BIND("XPMenStyleCheckBox", XPMenStyle, K::Check),
    OV_BIND("XPContrStyleCheckBox", XPContrStyle, K::Check),
    OV_BIND("FSClosedClickCheckBox", FSClosedClick, K::Check),
    OV_BIND("FileExpCheckBox", FileExp, K::Check),
    OV_BIND("ShowOnlyGraphTypesCheckBox", ShowOnlyGraphTypes, K::Check),
    OV_BIND("MagneticFECheckBox", MagneticFE, K::Check),
    OV_BIND("SaveHistCheckBox", SaveHist, K::Check),
    OV_BIND("TnaUseCheckBox", TnaUse, K::Check),
    OV_BIND("AutoSysStartCheckBox", AutoSysStart, K::Check),
    OV_BIND("TrayStartCheckBox", TrayStart, K::Check),
    OV_BIND("EndDlgCheckBox", EndDlg, K::Check),
    OV_BIND("BackColrComboBox", BackColr, K::Choice),
    OV_BIND("ShapeColorBgComboBox", ShapeColorBg, K::Choice),
    OV_BIND("OAsBmpCheckBox", OAsBmp, K::Check),
    OV_BIND("ExtGrafikEditorCheckBox", ExtGrafikEditor, K::Check),
    OV_BIND("OVVisAScanCheckBox", OVVisAScan, K::Check),
    // "Scannen"
    OV_BIND("ScanToolListBox", ScanTool, K::Choice),
    OV_BIND("LoupeCheckBox", Loupe, K::Check),
    OV_BIND("LFaktorSpinBox", LFaktor, K::Number, 1, 10),
    OV_BIND("CursorHintCheckBox", CursorHint, K::Check),
    OV_BIND("SCrossCheckBox", SCross, K::Check),
    OV_BIND("DelLastTextscanResultCheckBox", DelLastTextscanResult, K::Check),
    OV_BIND("MinAScanCheckBox", MinAScan, K::Check),
    OV_BIND("WithOrvistoWinCheckBox", WithOrvistoWin, K::Check),
    OV_BIND("ImgWithMouseCheckBox", ImgWithMouse, K::Check),
    OV_BIND("CtrlScanInStatbarCheckBox", CtrlScanInStatbar, K::Check),
    OV_BIND("ScanToClipboardCheckBox", ScanToClipboard, K::Check),
    OV_BIND("ScanSoundCheckBox", ScanSound, K::Check),
    OV_BIND("SoundFileComboBox", SoundFileNr, K::Choice),
    OV_BIND("FilledShapeCheckBox", FilledShape, K::Check),
    OV_BIND("SBorderRadioGroup", SBorder, K::Choice),
    OV_BIND("SBForceRadioGroup", SBForce, K::Choice),
    // "Grafikviewer"
    OV_BIND("VTypeRadioGroup", VType, K::Choice),
    OV_BIND("ImgPathComboBox", ImgPath, K::Text),
    OV_BIND("ExtProgPathComboBox", ExtProgPath, K::Text),
    // "Hotkeys"
    OV_BIND("SysKeysCheckBox", SysKeys, K::Check),
    OV_BIND("HK1ComboBox", HK1, K::Choice),
    OV_BIND("HK2ComboBox", HK2, K::Choice),
    OV_BIND("HK3ComboBox", HK3, K::Choice),
    OV_BIND("HK4ComboBox", HK4, K::Choice),
    OV_BIND("HK5ComboBox", HK5, K::Choice),
    OV_BIND("HK6ComboBox", HK6, K::Choice),
    OV_BIND("HotkeyOutputExternCheckBox", HotkeyOutputExtern, K::Check),
    // "Drucken"
    OV_BIND("PrintScanCheckBox", PrintScan, K::Check),
    OV_BIND("PrPrevMaxStartCheckBox", PrPrevMaxStart, K::Check),
    OV_BIND("PrGraphicAlignRadioGroup", PrGraphicAlign, K::Choice),
    OV_BIND("PrintDateCheckBox", PrintDate, K::Check),
    OV_BIND("PrintTimeCheckBox", PrintTime, K::Check),
    OV_BIND("PrintUserCheckBox", PrintUser, K::Check),
    OV_BIND("PrGrBorderWidthSpinBox", PrGrBorderWidth, K::Number, 0, 25),
    OV_BIND("PrintTextComboBox", PrintText, K::Text),
    // "TimeScan"
    OV_BIND("ScanDestRadioGroup", ScanDest, K::Choice),
    OV_BIND("ScanPerSecSpinBox", ScanPerSec, K::Number, 1, 120),
    OV_BIND("TimeScanCountSpinBox", TimeScanCount, K::Number, 1, 9999),
    // "AVI"
    OV_BIND("VdoPixValRadioGroup", VdoPixVal, K::Choice),
    OV_BIND("AviFrameInitRadioGroup", AviFrameInit, K::Choice),
    OV_BIND("AviFramePerSecSpinBox", AviFramePerSec, K::Number, 1, 100),
    OV_BIND("AviTimerIntrvSpinBox", AviTimerIntrv, K::Number, 100, 10000),
    OV_BIND("AviStretchCheckBox", AviStretch, K::Check),
    OV_BIND("MoveGrabberCheckBox", MoveGrabber, K::Check),
    OV_BIND("NoAviTimerSoundCheckBox", NoAviTimerSound, K::Check),
    OV_BIND("TmpAviPathComboBox", TmpAviPath, K::Text),
    OV_BIND("TmpAviDelCheckBox", TmpAviDel, K::Check),
    OV_BIND("AviCopyPathComboBox", AviCopyPath, K::Text),
    OV_BIND("AVICopyDirCheckBox", AVICopyDir, K::Check),
    // "Sichern"
    OV_BIND("GifCompRadioGroup", GifComp, K::Choice),
    OV_BIND("GifDithRadioGroup", GifDith, K::Choice),
    OV_BIND("JpgPixelFormatRadioGroup", JpgPixelFormat, K::Choice),
    OV_BIND("JpgColrRadioGroup", JpgColr, K::Choice),
    OV_BIND("JpgPerformanceRadioGroup", JpgPerformance, K::Choice),
    OV_BIND("JpgEncodingCheckBox", JpgEncoding, K::Check),
    OV_BIND("JpgIncDisplayCheckBox", JpgIncDisplay, K::Check),
    OV_BIND("JpgCompressCheckBox", JpgCompress, K::Check),
    OV_BIND("BmpMonochromeCheckBox", BmpMonochrome, K::Check),
    OV_BIND("BmpPixFormComboBox", BmpPixForm, K::Choice),
    // "Sprache"
    OV_BIND("LanguageRadioGroup", Language, K::Choice),
    // "Sonstige"
    OV_BIND("MailServiceRadioGroup", MailService, K::Choice),
    OV_BIND("AttachTypeRadioGroup", AttachType, K::Choice),
    OV_BIND("GraphicAsAttachCheckBox", GraphicAsAttach, K::Check),
    OV_BIND("CRLineWidthSpinBox", CRLineWidth, K::Number, 1, 5),
    OV_BIND("CRLineColrComboBox", CRLineColr, K::Choice),
    OV_BIND("CRDotLineCheckBox", CRDotLine, K::Check, 0, 0, true),
    OV_BIND("CoordHintCheckBox", CoordHint, K::Check),
    OV_BIND("TxtPenWidthSpinBox", TxtPenWidth, K::Number, 6, 72),
    OV_BIND("TxtPenColrComboBox", TxtPenColr, K::Choice),
    // under every page
    OV_BIND("IntroCheckBox", Intro, K::Check),
};

#undef OV_BIND

const UnboundOption kUnbound[] = {
    {"AutoWinSize", "menu switch"},
    {"DocCenter", "menu switch"},
    {"Stretch", "menu switch"},
    {"FocusMode", "menu switch"},
    {"Trans", "menu switch"},
    {"ExpDimParts", "set only by the standard values"},
    {"ScanDelay", "delay list with its own entry"},
    {"IsAutoincFileName", "naming radio group"},
    {"IsDateTimeToFile", "naming radio group"},
    {"IsManualInputFile", "naming radio group"},
    {"PrPrinterIndex", "printer list"},
    {"PrPrintDocAlign", "orientation radio group"},
    {"PrTextFont", "font name text"},
    {"PrTextGrFont", "font size text"},
    {"FontName", "font list"},
    {"Script", "working copy (script list)"},
    {"GifColOpt", "working copy (GIF colour dialog)"},
    {"HotkeyCursor", "working copy (input box)"},
    {"ShellExtAr", "working copy (shell dialog)"},
    {"IEShellEntrys", "working copy (shell dialog)"},
    {"GUID", "working copy (shell dialog)"},
    {"AnimMin", "working copy (minimise dialog)"},
    {"AnimCount", "working copy (minimise dialog)"},
    {"AttachDir", "working copy (attachment folder button)"},
    {"ExtGrEdtPath", "working copy (editor choice)"},
    {"SmtpHost", "working copy (SMTP dialog)"},
    {"SmtpUserID", "working copy (SMTP dialog)"},
    {"SmtpMailFrom", "working copy (SMTP dialog)"},
    {"SmtpMailTo", "working copy (SMTP dialog)"},
    {"SmtpCopy", "working copy (SMTP dialog)"},
    {"SmtpBCopy", "working copy (SMTP dialog)"},
    {"SmtpBody", "working copy (SMTP dialog)"},
    {"SmtpSubject", "working copy (SMTP dialog)"},
    {"MapiMailTo", "working copy (mail dialog)"},
    {"MapiSubject", "working copy (mail dialog)"},
    {"MapiBody", "working copy (mail dialog)"},
};

template <class... Fs>
struct Overload : Fs...
{
    using Fs::operator()...;
};
template <class... Fs>
Overload(Fs...) -> Overload<Fs...>;

int numberOf(const O &o, const OptionBinding::Field &field)
{
    return std::visit(Overload{[&](QString O::*) { return 0; }, [&](auto m) { return static_cast<int>(o.*m); }},
                      field);
}

void setNumberOf(O &o, const OptionBinding::Field &field, int value)
{
    std::visit(Overload{[&](QString O::*) {}, [&](bool O::*m) { o.*m = value != 0; },
                        [&](auto m) { o.*m = static_cast<std::remove_reference_t<decltype(o.*m)>>(value); }},
               field);
}

} // namespace

std::span<const OptionBinding> optionBindings()
{
    return kBindings;
}

std::span<const UnboundOption> unboundOptions()
{
    return kUnbound;
}

QString oneLineText(const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

void fillBoundControls(const TOrvistoOptions &o, IOptionControls &c, ShownTexts &shown)
{
    for (const OptionBinding &b : kBindings) {
        const QString name = QLatin1String(b.control);
        switch (b.kind) {
        case K::Check:
            c.setChecked(name, (numberOf(o, b.field) != 0) != b.inverted);
            break;
        case K::Choice: {
            // A stored index without an entry shows no selection.
            const int i = numberOf(o, b.field);
            c.setIndex(name, i < c.items(name).size() ? i : -1);
            break;
        }
        case K::Number:
            c.setNumber(name, std::clamp(numberOf(o, b.field), b.min, b.max));
            break;
        case K::Text: {
            const QString text = oneLineText(o.*std::get<QString O::*>(b.field));
            c.setText(name, text);
            shown.insert(name, text);
            break;
        }
        }
    }
}

void storeBoundControls(const IOptionControls &c, const ShownTexts &shown, const TOrvistoOptions &filled,
                        TOrvistoOptions &o)
{
    for (const OptionBinding &b : kBindings) {
        const QString name = QLatin1String(b.control);
        switch (b.kind) {
        case K::Check:
            setNumberOf(o, b.field, c.checked(name) != b.inverted ? 1 : 0);
            break;
        case K::Choice:
            if (const int i = c.index(name); i >= 0)
                setNumberOf(o, b.field, i);
            else
                setNumberOf(o, b.field, numberOf(filled, b.field));
            break;
        case K::Number:
            setNumberOf(o, b.field, std::clamp(c.number(name), b.min, b.max));
            break;
        case K::Text: {
            const QString text = c.text(name);
            const auto field = std::get<QString O::*>(b.field);
            o.*field = shown.contains(name) && shown.value(name) == text ? filled.*field : text;
            break;
        }
        }
    }
}

} // namespace ov::app
