#include "app/options/OptionRules.h"

#include "app/options/OptionControls.h"

#include <QDir>
#include <QHash>

#include <array>

namespace ov::app {

namespace {

const int kDelays[] = {100, 240, 400, 600, 800, 1000, 1200, 1500, 2000, 2500, 3000};
constexpr int kListedDelays = 11;

QString name(const char *n)
{
    return QLatin1String(n);
}

void enable(IOptionControls &c, std::initializer_list<const char *> names, bool on)
{
    for (const char *n : names)
        c.setEnabled(name(n), on);
}

} // namespace

QStringList optionDesignItems(const QString &control)
{
    static const QHash<QString, QStringList> kItems = [] {
        const QStringList colours = {QStringLiteral("Grau"),     QStringLiteral("Dunkelgrau"), QStringLiteral("Schwarz"),
                                     QStringLiteral("Weiß"),     QStringLiteral("Gelb"),       QStringLiteral("Hellgelb"),
                                     QStringLiteral("Blau"),     QStringLiteral("Wasserblau"), QStringLiteral("Olive"),
                                     QStringLiteral("Grün"),     QStringLiteral("Rot"),        QStringLiteral("Maroon")};
        QStringList hotkeys;
        for (const char *letter : {"A", "B", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "T", "U", "Y"})
            hotkeys.append(QStringLiteral("STRG + ") + QLatin1String(letter));
        QStringList sounds;
        for (int i = 1; i <= 10; ++i)
            sounds.append(QStringLiteral("Soundfile %1").arg(i));
        QHash<QString, QStringList> items{
            {QStringLiteral("FileTypRadioGroup"),
             {QStringLiteral("&Bitmap"), QStringLiteral("&JPG"), QStringLiteral("&GIF"), QStringLiteral("&WMF"),
              QStringLiteral("&EMF"), QStringLiteral("&ICO"), QStringLiteral("&OVG"), QStringLiteral("&TIF"),
              QStringLiteral("&PNG")}},
            {QStringLiteral("FileNameRadioGroup"),
             {QStringLiteral("&Inkrementierte Zahl"), QStringLiteral("Datum und Zeit"), QStringLiteral("&Manuelle Angabe")}},
            {QStringLiteral("BackColrComboBox"), colours},
            {QStringLiteral("ShapeColorBgComboBox"), colours},
            {QStringLiteral("CRLineColrComboBox"), colours},
            {QStringLiteral("TxtPenColrComboBox"), colours},
            {QStringLiteral("ScanToolListBox"),
             {QStringLiteral("Rechteck"), QStringLiteral("Dreieck"), QStringLiteral("Rundeck (Gerundetes Rechteck)"),
              QStringLiteral("Ellipse"), QStringLiteral("Objekt"), QStringLiteral("Gesamter Desktop"),
              QStringLiteral("Nach Koordinaten"), QStringLiteral("AVI-Sequenz"),
              QStringLiteral("Windowselement unter dem Cursor"), QStringLiteral("Twainquelle"), QStringLiteral("Dateien"),
              QStringLiteral("Scannen nach Text"), QStringLiteral("Remote-PC")}},
            {QStringLiteral("SoundFileComboBox"), sounds},
            {QStringLiteral("SBorderRadioGroup"), {QStringLiteral("Gestrichelt"), QStringLiteral("Durchgehend")}},
            {QStringLiteral("SBForceRadioGroup"),
             {QStringLiteral("Normal"), QStringLiteral("Stark"), QStringLiteral("Sehr stark")}},
            {QStringLiteral("VTypeRadioGroup"),
             {QStringLiteral("Explorer ver&wenden"), QStringLiteral("Exter&nes Programm verwenden")}},
            {QStringLiteral("PrPrintDocAlignRadioGroup"), {QStringLiteral("Horizontal"), QStringLiteral("Vertikal")}},
            {QStringLiteral("PrGraphicAlignRadioGroup"), {QStringLiteral("Linker Blattand"), QStringLiteral("Blattmitte")}},
            {QStringLiteral("ScanDestRadioGroup"), {QStringLiteral("&Gesamter Desktop"), QStringLiteral("Aktives &Fenster")}},
            {QStringLiteral("VdoPixValRadioGroup"),
             {QStringLiteral("240 x 300"), QStringLiteral("480 x 600"), QStringLiteral("800 x 600"),
              QStringLiteral("1024 x 768"), QStringLiteral("1152 x 864")}},
            {QStringLiteral("AviFrameInitRadioGroup"),
             {QStringLiteral("Desktop Ursprung (links oben)"), QStringLiteral("Desktop Mitte")}},
            {QStringLiteral("GifCompRadioGroup"), {QStringLiteral("&LZW"), QStringLiteral("&RLE")}},
            {QStringLiteral("GifDithRadioGroup"), {QStringLiteral("&Nearest"), QStringLiteral("&Error difussion")}},
            {QStringLiteral("JpgPixelFormatRadioGroup"), {QStringLiteral("&24 Bit"), QStringLiteral("&8 Bit")}},
            {QStringLiteral("JpgColrRadioGroup"), {QStringLiteral("RG&B"), QStringLiteral("&Graustufen")}},
            {QStringLiteral("JpgPerformanceRadioGroup"), {QStringLiteral("&Qualität"), QStringLiteral("Geschw&indigkeit")}},
            {QStringLiteral("BmpPixFormComboBox"),
             {QStringLiteral("Device"), QStringLiteral("1 Bit"), QStringLiteral("4 Bit"), QStringLiteral("8 Bit"),
              QStringLiteral("15 Bit"), QStringLiteral("16 Bit"), QStringLiteral("24 Bit"), QStringLiteral("32 Bit")}},
            {QStringLiteral("LanguageRadioGroup"),
             {QStringLiteral("Deutsch"), QStringLiteral("Englisch"), QStringLiteral("Italienisch"),
              QStringLiteral("Spanisch"), QStringLiteral("Französisch")}},
            {QStringLiteral("MailServiceRadioGroup"),
             {QStringLiteral("&MAPI"), QStringLiteral("&SMTP"), QStringLiteral("&API (ShellExecute - Kein Anhang möglich)")}},
            {QStringLiteral("AttachTypeRadioGroup"), {QStringLiteral("&BMP"), QStringLiteral("&JPG")}},
        };
        for (int i = 1; i <= 6; ++i)
            items.insert(QStringLiteral("HK%1ComboBox").arg(i), hotkeys);
        return items;
    }();
    return kItems.value(control);
}

QString optionPageHelpTopic(int page)
{
    static const char *const kTopics[OptionPageCount] = {
        "filereg.htm",     "progreg.htm",      "scanreg.htm", "imgbrowsreg.htm", "hotkeyreg.htm", "scriptreg.htm",
        "printscanreg.htm", "timescanreg.htm", "video.htm",   "savereg.htm",     "language.htm",  "sonstreg.htm"};
    return page >= 0 && page < OptionPageCount ? QLatin1String(kTopics[page]) : QString();
}

QStringList scanDelayItems()
{
    QStringList items;
    for (int d : kDelays)
        items.append(d == 240 ? QStringLiteral("240 (Standard)") : QString::number(d));
    return items;
}

void fillScanDelay(IOptionControls &c, qint32 delay)
{
    const QString list = name("ScanDelayComboBox");
    QStringList items = scanDelayItems();
    int selected = -1;
    for (int i = 1; i < kListedDelays; ++i)
        if (kDelays[i] == delay)
            selected = i;
    if (delay < 240 || delay > 3000) {
        items.append(QString::number(delay));
        selected = kListedDelays;
    }
    c.setItems(list, items);
    c.setIndex(list, selected);
}

std::optional<qint32> storedScanDelay(const IOptionControls &c, bool *invalid)
{
    const QString list = name("ScanDelayComboBox");
    const int i = c.index(list);
    if (invalid)
        *invalid = false;
    if (i < 0)
        return std::nullopt;
    if (i < kListedDelays)
        return kDelays[i];
    bool ok = false;
    const qint32 value = c.items(list).value(i).trimmed().toInt(&ok);
    if (!ok) {
        if (invalid)
            *invalid = true;
        return std::nullopt;
    }
    return value;
}

void setOwnScanDelay(IOptionControls &c, const QString &text)
{
    const QString list = name("ScanDelayComboBox");
    QStringList items = c.items(list).mid(0, kListedDelays);
    items.append(text);
    c.setItems(list, items);
    c.setIndex(list, kListedDelays);
}

std::array<bool, 5> aviSizesUsable(int screenWidth, int screenHeight)
{
    static const int kSizes[5][2] = {{240, 300}, {480, 600}, {800, 600}, {1024, 768}, {1152, 864}};
    std::array<bool, 5> usable{};
    for (int i = 0; i < 5; ++i)
        usable[static_cast<size_t>(i)] = kSizes[i][0] <= screenWidth && kSizes[i][1] <= screenHeight;
    return usable;
}

QString scanToolHintKey(int entry)
{
    if (entry < 0 || entry > 12)
        return {};
    return QStringLiteral("ScanToolListBox_Hint%1").arg(entry <= 6 ? entry + 1 : entry + 2);
}

bool hotkeyClashes(const IOptionControls &c, int tag)
{
    const QString mine = c.text(QStringLiteral("HK%1ComboBox").arg(tag));
    for (int other = 1; other <= 6; ++other)
        if (other != tag && c.text(QStringLiteral("HK%1ComboBox").arg(other)) == mine)
            return true;
    return false;
}

void FillFromOptions(const TOrvistoOptions &o, IOptionControls &c, OptionDialogState &s)
{
    s.work = o;
    s.shown.clear();
    fillBoundControls(o, c, s.shown);
    fillScanDelay(c, o.ScanDelay);
    c.setIndex(name("FileNameRadioGroup"), o.IsManualInputFile ? 2 : o.IsDateTimeToFile ? 1 : 0);
    // "Horizontal" prints landscape (1), "Vertikal" portrait (0).
    c.setIndex(name("PrPrintDocAlignRadioGroup"), o.PrPrintDocAlign == 1 ? 0 : o.PrPrintDocAlign == 0 ? 1 : -1);
    const int printers = c.items(name("PrinterComboBox")).size();
    c.setIndex(name("PrinterComboBox"), o.PrPrinterIndex >= 0 && o.PrPrinterIndex < printers ? o.PrPrinterIndex
                                         : printers > 0                                      ? 0
                                                                                             : -1);
    c.setChecked(name("TimeScanCheckBox"), false);
    c.setText(name("PrFontNameLabel"), o.PrTextFont);
    c.setText(name("PrFontSizeLabel"), QString::number(o.PrTextGrFont));
    const int font = c.items(name("FontNameComboBox")).indexOf(o.FontName);
    c.setIndex(name("FontNameComboBox"), font);
    s.soundAtOpening = o.SoundFileNr;
}

QString StoreToOptions(const IOptionControls &c, const OptionDialogState &s, TOrvistoOptions &o, bool *timeScanRunning)
{
    QString message;
    const TOrvistoOptions &w = s.work;
    storeBoundControls(c, s.shown, w, o);
    bool invalid = false;
    if (const auto delay = storedScanDelay(c, &invalid))
        o.ScanDelay = *delay;
    else
        o.ScanDelay = w.ScanDelay;
    if (invalid)
        message = QStringLiteral("showmsg_invalid_delay_val + E.message");
    switch (c.index(name("FileNameRadioGroup"))) {
    case 0: o.IsAutoincFileName = true, o.IsDateTimeToFile = false, o.IsManualInputFile = false; break;
    case 1: o.IsAutoincFileName = false, o.IsDateTimeToFile = true, o.IsManualInputFile = false; break;
    case 2: o.IsAutoincFileName = false, o.IsDateTimeToFile = false, o.IsManualInputFile = true; break;
    default:
        o.IsAutoincFileName = w.IsAutoincFileName, o.IsDateTimeToFile = w.IsDateTimeToFile,
        o.IsManualInputFile = w.IsManualInputFile;
        break;
    }
    switch (c.index(name("PrPrintDocAlignRadioGroup"))) {
    case 0: o.PrPrintDocAlign = 1; break;
    case 1: o.PrPrintDocAlign = 0; break;
    default: o.PrPrintDocAlign = w.PrPrintDocAlign; break;
    }
    o.PrPrinterIndex = c.items(name("PrinterComboBox")).isEmpty() ? -1 : c.index(name("PrinterComboBox"));
    o.PrTextFont = c.text(name("PrFontNameLabel"));
    bool sizeOk = false;
    const int size = c.text(name("PrFontSizeLabel")).toInt(&sizeOk);
    o.PrTextGrFont = sizeOk ? size : w.PrTextGrFont;
    // A font that is not installed stays as it was stored.
    const int font = c.index(name("FontNameComboBox"));
    o.FontName = font >= 0 ? c.items(name("FontNameComboBox")).value(font) : w.FontName;
    if (timeScanRunning)
        *timeScanRunning = c.checked(name("TimeScanCheckBox"));
    // The menu switches pass through unchanged (the dialog is modal: nothing else edits them).
    o.AutoWinSize = w.AutoWinSize;
    o.DocCenter = w.DocCenter;
    o.Stretch = w.Stretch;
    o.FocusMode = w.FocusMode;
    o.Trans = w.Trans;
    // Working copies.
    o.Script = w.Script;
    o.GifColOpt = w.GifColOpt;
    o.HotkeyCursor = w.HotkeyCursor;
    o.ShellExtAr = w.ShellExtAr;
    o.IEShellEntrys = w.IEShellEntrys;
    o.GUID = w.GUID;
    o.AnimMin = w.AnimMin;
    o.AnimCount = w.AnimCount;
    o.ExpDimParts = w.ExpDimParts;
    o.AttachDir = w.AttachDir;
    o.ExtGrEdtPath = w.ExtGrEdtPath;
    o.SmtpHost = w.SmtpHost;
    o.SmtpUserID = w.SmtpUserID;
    o.SmtpMailFrom = w.SmtpMailFrom;
    o.SmtpMailTo = w.SmtpMailTo;
    o.SmtpCopy = w.SmtpCopy;
    o.SmtpBCopy = w.SmtpBCopy;
    o.SmtpBody = w.SmtpBody;
    o.SmtpSubject = w.SmtpSubject;
    o.MapiMailTo = w.MapiMailTo;
    o.MapiSubject = w.MapiSubject;
    o.MapiBody = w.MapiBody;
    return message;
}

namespace {

void enablePersSave(IOptionControls &c)
{
    const bool on = c.checked(name("PersSaveCheckBox"));
    enable(c, {"OutDirComboBox", "OutDirButton", "FileTypRadioGroup", "FileNameRadioGroup", "FileNameComboBox"}, on);
}

void enableVType(IOptionControls &c)
{
    const bool external = c.index(name("VTypeRadioGroup")) == 1;
    enable(c, {"ExtProgPathComboBox", "ExtProgPathButton"}, external);
    enable(c, {"ImgPathComboBox", "ImgPathButton"}, !external);
}

void enableMail(IOptionControls &c)
{
    const int service = c.index(name("MailServiceRadioGroup"));
    enable(c, {"GraphicAsAttachCheckBox", "AttachDirButton", "AttachClearButton"}, service != 2);
    c.setEnabled(name("SmtpConfigButton"), service == 1);
    c.setEnabled(name("MapiConfigButton"), service == 0);
}

void enableSysKeys(IOptionControls &c)
{
    enable(c,
           {"HK1ComboBox", "HK2ComboBox", "HK3ComboBox", "HK4ComboBox", "HK5ComboBox", "HK6ComboBox",
            "WithOrvistoWinCheckBox", "HotkeyOutputExternCheckBox"},
           c.checked(name("SysKeysCheckBox")));
}

void enableEditor(IOptionControls &c)
{
    const bool on = c.checked(name("ExtGrafikEditorCheckBox"));
    c.setEnabled(name("ExtGrEdtButton"), on);
    c.setEnabled(name("OVVisAScanCheckBox"), on);
}

RuleOutcome checkAviFolder(IOptionControls &c, const RuleContext &ctx, const char *box, const char *folder)
{
    if (ctx.activePage != PageAvi || !c.checked(name(box)))
        return {};
    const QString path = c.text(name(folder));
    if (!path.isEmpty() && ctx.folderExists && ctx.folderExists(path))
        return {};
    c.setChecked(name(box), false);
    return {QStringLiteral("showmsg_first_path_then_check"), name(folder)};
}

} // namespace

RuleOutcome ApplyRule(const QString &n, IOptionControls &c, const RuleContext &ctx)
{
    if (n == QLatin1String("PersSaveCheckBox") || n == QLatin1String("FileNameRadioGroup")) {
        enablePersSave(c);
    } else if (n == QLatin1String("LoupeCheckBox")) {
        c.setEnabled(name("LFaktorSpinBox"), c.checked(n));
    } else if (n == QLatin1String("ScanSoundCheckBox")) {
        enable(c, {"SoundFileComboBox", "SoundTestButton"}, c.checked(n));
    } else if (n == QLatin1String("ScanToolListBox")) {
        const int tool = c.index(n);
        c.setEnabled(name("PreviewButton"), tool >= 0 && tool <= 4);
    } else if (n == QLatin1String("SBForceRadioGroup")) {
        if (c.index(n) == 1 || c.index(n) == 2)
            c.setIndex(name("SBorderRadioGroup"), 1);
    } else if (n == QLatin1String("SBorderRadioGroup")) {
        if (c.index(n) == 0)
            c.setIndex(name("SBForceRadioGroup"), 0);
    } else if (n == QLatin1String("StatBarCheckBox") || n == QLatin1String("OnceCellStatbarCheckBox") ||
               n == QLatin1String("StatBarHintsCheckBox")) {
        if (n == QLatin1String("StatBarCheckBox") && c.checked(n))
            c.setChecked(name("OnceCellStatbarCheckBox"), false);
        if (n == QLatin1String("OnceCellStatbarCheckBox") && c.checked(n))
            c.setChecked(name("StatBarCheckBox"), false);
        if (!c.checked(name("StatBarCheckBox")) && !c.checked(name("OnceCellStatbarCheckBox")))
            c.setChecked(name("StatBarHintsCheckBox"), false);
    } else if (n == QLatin1String("TnaUseCheckBox")) {
        c.setEnabled(name("TrayStartCheckBox"), c.checked(n));
    } else if (n == QLatin1String("FileExpCheckBox")) {
        c.setEnabled(name("MagneticFECheckBox"), c.checked(n));
    } else if (n == QLatin1String("ExtGrafikEditorCheckBox")) {
        enableEditor(c);
    } else if (n == QLatin1String("HotkeyOutputExternCheckBox")) {
        c.setEnabled(name("HKExtGrEdtButton"), c.checked(n));
    } else if (n == QLatin1String("SysKeysCheckBox")) {
        enableSysKeys(c);
    } else if (n == QLatin1String("VTypeRadioGroup")) {
        enableVType(c);
    } else if (n == QLatin1String("AviFrameInitRadioGroup")) {
        const bool centre = c.index(n) == 1;
        if (!centre)
            c.setChecked(name("MoveGrabberCheckBox"), false);
        c.setEnabled(name("MoveGrabberCheckBox"), centre);
    } else if (n == QLatin1String("TmpAviDelCheckBox")) {
        return checkAviFolder(c, ctx, "TmpAviDelCheckBox", "TmpAviPathComboBox");
    } else if (n == QLatin1String("AVICopyDirCheckBox")) {
        return checkAviFolder(c, ctx, "AVICopyDirCheckBox", "AviCopyPathComboBox");
    } else if (n == QLatin1String("TmpAviPathComboBox")) {
        if (c.text(n).isEmpty())
            c.setChecked(name("TmpAviDelCheckBox"), false);
    } else if (n == QLatin1String("AviCopyPathComboBox")) {
        if (c.text(n).isEmpty())
            c.setChecked(name("AVICopyDirCheckBox"), false);
    } else if (n == QLatin1String("MailServiceRadioGroup")) {
        enableMail(c);
    } else if (n == QLatin1String("CRLineWidthSpinBox")) {
        c.setChecked(name("CRDotLineCheckBox"), c.number(n) > 1);
    }
    return {};
}

void ApplyAllEnabling(IOptionControls &c)
{
    enablePersSave(c);
    c.setEnabled(name("LFaktorSpinBox"), c.checked(name("LoupeCheckBox")));
    enable(c, {"SoundFileComboBox", "SoundTestButton"}, c.checked(name("ScanSoundCheckBox")));
    const int tool = c.index(name("ScanToolListBox"));
    c.setEnabled(name("PreviewButton"), tool >= 0 && tool <= 4);
    c.setEnabled(name("TrayStartCheckBox"), c.checked(name("TnaUseCheckBox")));
    c.setEnabled(name("MagneticFECheckBox"), c.checked(name("FileExpCheckBox")));
    enableEditor(c);
    c.setEnabled(name("HKExtGrEdtButton"), c.checked(name("HotkeyOutputExternCheckBox")));
    enableSysKeys(c);
    enableVType(c);
    // Filling only disables "Grabber verschiebbar"; its stored value stays.
    c.setEnabled(name("MoveGrabberCheckBox"), c.index(name("AviFrameInitRadioGroup")) == 1);
    enableMail(c);
}

ValidationOutcome ValidatePages(const IOptionControls &c, const QString &editorPath, bool checkFiles,
                                const std::function<bool(const QString &)> &folderExists,
                                const std::function<bool(const QString &)> &fileExists)
{
    if (checkFiles && c.checked(name("PersSaveCheckBox"))) {
        const QString folder = c.text(name("OutDirComboBox"));
        const bool noName = c.text(name("FileNameComboBox")).isEmpty();
        if (folder.isEmpty() || !folderExists(folder))
            return {noName ? QStringLiteral("showmsg_please_cor_save_dir") : QStringLiteral("showmsg_please_cordir"),
                    PageFiles, name("OutDirComboBox")};
        if (noName && c.index(name("FileNameRadioGroup")) != 2)
            return {QStringLiteral("showmsg_no_filename"), PageFiles, name("FileNameComboBox")};
    }
    const bool editorWanted = c.checked(name("ExtGrafikEditorCheckBox")) || c.checked(name("HotkeyOutputExternCheckBox"));
    if (editorWanted && (editorPath.isEmpty() || !fileExists(editorPath)))
        return {QStringLiteral("showmsg_no_graphedt_define"), PageProgram, {}, true};
    return {};
}

bool CheckBeforeClose(const IOptionControls &c, const QString &editorPath,
                      const std::function<bool(const QString &)> &folderExists, const std::function<bool()> &chooseEditor)
{
    bool answer = true;
    const bool editorWanted = c.checked(name("ExtGrafikEditorCheckBox")) || c.checked(name("HotkeyOutputExternCheckBox"));
    if (editorPath.isEmpty() && editorWanted)
        answer = chooseEditor ? chooseEditor() : false;
    if (c.checked(name("PersSaveCheckBox"))) {
        const QString folder = c.text(name("OutDirComboBox"));
        if (folder.isEmpty() || !folderExists(folder))
            return false;
        if (c.text(name("FileNameComboBox")).isEmpty() && c.index(name("FileNameRadioGroup")) != 2)
            return false;
    }
    return answer;
}

namespace {

void setChecks(IOptionControls &c, std::initializer_list<std::pair<const char *, bool>> values)
{
    for (const auto &[n, on] : values)
        c.setChecked(name(n), on);
}

void setIndexes(IOptionControls &c, std::initializer_list<std::pair<const char *, int>> values)
{
    for (const auto &[n, i] : values)
        c.setIndex(name(n), i);
}

QString picturesFolder(const StandardContext &ctx)
{
    return QDir(ctx.programFolder).filePath(QStringLiteral("Pictures"));
}

void fileStandards(IOptionControls &c)
{
    c.setChecked(name("PersSaveCheckBox"), true);
    c.setIndex(name("FileTypRadioGroup"), 1); // "&JPG"
    c.setIndex(name("FileNameRadioGroup"), 0);
    c.setText(name("FileNameComboBox"), QStringLiteral("Scan_"));
}

} // namespace

QString ApplyPageStandards(int page, IOptionControls &c, OptionDialogState &s, const StandardContext &ctx)
{
    switch (page) {
    case PageFiles: {
        const QString pictures = picturesFolder(ctx);
        if (!ctx.folderExists(pictures))
            return QStringLiteral("showmsg_no_std_autofile_settings");
        fileStandards(c);
        c.setText(name("OutDirComboBox"), pictures);
        break;
    }
    case PageProgram:
        setChecks(c, {{"AutoWinCenterCheckBox", false},
                      {"AutoSysStartCheckBox", false},
                      {"TnaUseCheckBox", true},
                      {"StatBarCheckBox", true},
                      {"OnceCellStatbarCheckBox", false},
                      {"EndDlgCheckBox", true},
                      {"SaveHistCheckBox", true},
                      {"XPMenStyleCheckBox", false},
                      {"XPContrStyleCheckBox", false},
                      {"FileExpCheckBox", true},
                      {"OAsBmpCheckBox", true},
                      {"ControlHintsCheckBox", true},
                      {"ExtGrafikEditorCheckBox", false},
                      {"MagneticFECheckBox", true},
                      {"OVVisAScanCheckBox", false},
                      {"TrayStartCheckBox", false}});
        setIndexes(c, {{"BackColrComboBox", 1}, {"ShapeColorBgComboBox", 1}}); // "Dunkelgrau"
        break;
    case PageScan:
        setIndexes(c, {{"ScanToolListBox", 0}, {"SBorderRadioGroup", 1}, {"SBForceRadioGroup", 0},
                       {"ScanDelayComboBox", 1}, {"SoundFileComboBox", 1}});
        c.setNumber(name("LFaktorSpinBox"), 1);
        setChecks(c, {{"LoupeCheckBox", true},
                      {"MinAScanCheckBox", false},
                      {"SCrossCheckBox", true},
                      {"ScanSoundCheckBox", true},
                      {"WithOrvistoWinCheckBox", false},
                      {"ImgWithMouseCheckBox", false},
                      {"CtrlScanInStatbarCheckBox", false},
                      {"ScanToClipboardCheckBox", false},
                      {"DelLastTextscanResultCheckBox", false}});
        c.setEnabled(name("PreviewButton"), true);
        break;
    case PageViewer:
        c.setIndex(name("VTypeRadioGroup"), 0);
        c.setText(name("ImgPathComboBox"), DefaultPictureFolder());
        break;
    case PageHotkeys:
        c.setChecked(name("SysKeysCheckBox"), true);
        // "STRG + A", "STRG + E", "STRG + F", "STRG + G", "STRG + H", "STRG + B"
        setIndexes(c, {{"HK1ComboBox", 0}, {"HK2ComboBox", 2}, {"HK3ComboBox", 3}, {"HK4ComboBox", 4},
                       {"HK5ComboBox", 5}, {"HK6ComboBox", 1}});
        c.setChecked(name("HotkeyOutputExternCheckBox"), false);
        break;
    case PagePrint:
        setChecks(c, {{"PrintScanCheckBox", false},
                      {"PrintDateCheckBox", false},
                      {"PrintTimeCheckBox", false},
                      {"PrintUserCheckBox", false}});
        c.setText(name("PrFontNameLabel"), QStringLiteral("Standard"));
        c.setText(name("PrFontSizeLabel"), QStringLiteral("10"));
        c.setText(name("PrintTextComboBox"), ctx.footerText);
        break;
    case PageTimeScan:
        c.setChecked(name("TimeScanCheckBox"), false);
        c.setIndex(name("ScanDestRadioGroup"), 0);
        c.setNumber(name("ScanPerSecSpinBox"), 1);
        c.setNumber(name("TimeScanCountSpinBox"), 2);
        break;
    case PageAvi:
        setIndexes(c, {{"VdoPixValRadioGroup", 0}, {"AviFrameInitRadioGroup", 1}});
        c.setNumber(name("AviFramePerSecSpinBox"), 10);
        c.setNumber(name("AviTimerIntrvSpinBox"), 1000);
        setChecks(c, {{"AviStretchCheckBox", false},
                      {"MoveGrabberCheckBox", false},
                      {"AVICopyDirCheckBox", false},
                      {"TmpAviDelCheckBox", false},
                      {"NoAviTimerSoundCheckBox", false}});
        c.setText(name("TmpAviPathComboBox"), QDir(ctx.programFolder).filePath(QStringLiteral("AviPics")));
        c.setText(name("AviCopyPathComboBox"), QString());
        break;
    case 90: // GIF box
        setIndexes(c, {{"GifCompRadioGroup", 0}, {"GifDithRadioGroup", 0}});
        s.work.GifColOpt = 0;
        break;
    case 91: // JPG box
        setIndexes(c, {{"JpgPixelFormatRadioGroup", 0}, {"JpgColrRadioGroup", 0}, {"JpgPerformanceRadioGroup", 0}});
        setChecks(c, {{"JpgEncodingCheckBox", false}, {"JpgIncDisplayCheckBox", false}});
        break;
    case 92: // bitmap box
        c.setChecked(name("BmpMonochromeCheckBox"), false);
        c.setIndex(name("BmpPixFormComboBox"), 6); // "24 Bit"
        break;
    case PageSave:
        for (int box : {90, 91, 92})
            ApplyPageStandards(box, c, s, ctx);
        break;
    default:
        break;
    }
    return {};
}

QString ApplyAllStandards(IOptionControls &c, OptionDialogState &s, const StandardContext &ctx)
{
    // Page 0 differs: a missing "Pictures" folder is created and the folder text stays.
    const QString pictures = picturesFolder(ctx);
    if (ctx.folderExists(pictures))
        c.setText(name("OutDirComboBox"), pictures);
    else if (!ctx.makeFolder(pictures))
        return QStringLiteral("showmsg_std_settings_not_set");
    fileStandards(c);
    for (int page : {PageProgram, PageScan, PageViewer, PageHotkeys, PagePrint, PageTimeScan, PageAvi, PageSave})
        ApplyPageStandards(page, c, s, ctx);

    TOrvistoOptions &w = s.work;
    w.AnimMin = false;
    w.AnimCount = 1;
    w.ExpDimParts = true;
    for (QString *text : {&w.SmtpHost, &w.SmtpUserID, &w.SmtpMailFrom, &w.SmtpMailTo, &w.SmtpCopy, &w.SmtpBCopy,
                          &w.SmtpBody})
        text->clear();
    const TOrvistoOptions defaults;
    w.MapiMailTo = defaults.MapiMailTo;
    w.MapiSubject = defaults.MapiSubject;
    w.MapiBody = defaults.MapiBody;

    c.setNumber(name("LFaktorSpinBox"), 1);
    setIndexes(c, {{"LanguageRadioGroup", 0},
                   {"PrPrintDocAlignRadioGroup", 0}, // "Horizontal"
                   {"PrGraphicAlignRadioGroup", 0},
                   {"MailServiceRadioGroup", 0},
                   {"AttachTypeRadioGroup", 1},
                   {"CRLineColrComboBox", 2}, // "Schwarz"
                   {"TxtPenColrComboBox", 2}});
    if (!c.items(name("PrinterComboBox")).isEmpty())
        c.setIndex(name("PrinterComboBox"), 0);
    c.setNumber(name("PrGrBorderWidthSpinBox"), 1);
    c.setNumber(name("CRLineWidthSpinBox"), 1);
    c.setNumber(name("TxtPenWidthSpinBox"), 10);
    setChecks(c, {{"PrPrevMaxStartCheckBox", true},
                  {"JpgCompressCheckBox", false},
                  {"GraphicAsAttachCheckBox", true},
                  {"CRDotLineCheckBox", false},
                  {"CoordHintCheckBox", false}});
    return QStringLiteral("showmsg_std_settings_was_set");
}

} // namespace ov::app
