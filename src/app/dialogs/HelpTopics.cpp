/*
 * Maps dialogs and topics to pages of the HTML manual under the program folder and opens them in
 * the desktop's browser. HelpTopicFile builds a page's path for the current language, and
 * DialogHelpTopic looks a class name up in a fixed table. HelpAvailable and ShowHelpTopic both
 * test for the main page on disk, and ShowHelpTopic falls back to it when a topic's own page is
 * missing.
 */
#include "app/dialogs/HelpTopics.h"

#include "i18n/LanguageHub.h"
#include "platform/DesktopOpen.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>

namespace ov::app {

namespace {
const char kMainTopic[] = "index.htm";
}

QString HelpTopicFile(const QString &topic)
{
    // German pages for German, English ones for every other language.
    const bool german = ov::i18n::LanguageHub::instance().LanguageIndex() == 0;
    return ov::platform::programFile(QStringLiteral("help/%1/HTM_Grafik/%2")
                                         .arg(german ? QStringLiteral("de") : QStringLiteral("en"), topic));
}

QString DialogHelpTopic(const QString &className)
{
    // Several dialogs share one page; for example the five picture dialogs all map to picture.htm.
    static const struct
    {
        const char *dialog;
        const char *topic;
    } topics[] = {{"TAboutDlgBMForm", "about.htm"},        {"TGifColOptBMForm", "gifcol.htm"},
                  {"TShlExtTypeBMForm", "shell.htm"},      {"TRGBChannelsBMForm", "picture.htm"},
                  {"TAntialiasing2BMForm", "picture.htm"}, {"TNewDimPicBMForm", "picture.htm"},
                  {"TScaleBMForm", "picture.htm"},         {"TGraphDimBMForm", "picture.htm"},
                  {"TBorderPropertyBMForm", "annotations.htm"}, {"TNumKindBMForm", "annotations.htm"},
                  {"TFileSplitBMForm", "extratools.htm"},  {"TFindOptBMForm", "extratools.htm"},
                  {"TFindProcessForm", "extratools.htm"},  {"TExtractBMForm", "extratools.htm"},
                  {"TIcoResBatchBMForm", "extratools.htm"}, {"TIconLinkExtBMForm", "extratools.htm"},
                  {"TFileInfDlgBMForm", "fileinfo.htm"},
                  {"TKeybHlpBMForm", "keybhlp.htm"},      {"TMouseTestBMForm", "annotations.htm"},
                  {"TCoordScanBMForm", "scan.htm"},       {"TAllKonvBMForm", "batch.htm"},
                  {"TImgGalBMForm", "batch.htm"}};
    // The match is exact and case-sensitive against the class name, and an unknown name falls
    // through to the main page.
    for (const auto &t : topics)
        if (className == QLatin1String(t.dialog))
            return QLatin1String(t.topic);
    return QLatin1String(kMainTopic);
}

bool HelpAvailable()
{
    return QFileInfo(HelpTopicFile(QLatin1String(kMainTopic))).isFile();
}

bool ShowHelpTopic(const QString &topic)
{
    QString file = HelpTopicFile(topic);
    // A missing topic page falls back to the main page; if that one is missing too, nothing is
    // opened and false is returned.
    if (!QFileInfo(file).isFile())
        file = HelpTopicFile(QLatin1String(kMainTopic));
    return QFileInfo(file).isFile() && ov::platform::openWithDesktop(file);
}

} // namespace ov::app
