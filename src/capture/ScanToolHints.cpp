#include "capture/ScanToolHints.h"

#include "i18n/ComponentTable.h"
#include "i18n/PropertyTable.h"
#include "i18n/TextSource.h"

#include <QString>

#include <initializer_list>

namespace ov::capture {

void SetScanToolHints(const i18n::ComponentTable &components, const i18n::ITextSource &texts)
{
    static const struct
    {
        const char *key;
        std::initializer_list<const char *> items;
    } hints[] = {
        {"ScanToolListBox_Hint1", {"RectMenuItem"}},
        {"ScanToolListBox_Hint2", {"TriangleMenuItem"}},
        {"ScanToolListBox_Hint3", {"RoundRectMenuItem"}},
        {"ScanToolListBox_Hint4", {"EllipseMenuItem"}},
        {"ScanToolListBox_Hint5", {"ObjectMenuItem"}},
        {"ScanToolListBox_Hint6", {"DeskMenuItem", "Desk2MenuItem", "Desk3MenuItem"}},
        {"ScanToolListBox_Hint7", {"CoordMenuItem", "Coord2MenuItem", "Coord3MenuItem"}},
        {"ScanToolListBox_Hint9", {"AviVdoMenuItem", "AviVdo2MenuItem", "AviVdo3MenuItem"}},
        {"ScanToolListBox_Hint10", {"WEMenuItem", "WE2MenuItem", "WE3MenuItem"}},
        {"ScanToolListBox_Hint11", {"ScanTwainMenuItem", "ScanTwain2MenuItem", "ScanTwain3Menuitem"}},
        {"ScanToolListBox_Hint12", {"ScanFileMenuItem", "ScanFile2MenuItem", "ScanFile3MenuItem"}},
        {"ScanToolListBox_Hint13", {"ScanTxtMenuItem", "ScanTxt2MenuItem", "ScanTxt3MenuItem"}},
        {"ScanToolListBox_Hint14", {"RemScr2MenuItem", "RemScr3MenuItem"}},
    };
    const QString hintName = QStringLiteral("hint");
    for (const auto &h : hints) {
        const QString text = texts.GetText(QString::fromLatin1(h.key));
        for (const char *name : h.items) {
            QObject *item = components.find(QString::fromLatin1(name));
            if (!item)
                continue;
            // Through the hint property, so "short|long" splits as in the script.
            if (const i18n::PropertyEntry *hint = i18n::PropertyTables::instance().find(item, nullptr, hintName))
                hint->set(item, text);
        }
    }
}

} // namespace ov::capture
