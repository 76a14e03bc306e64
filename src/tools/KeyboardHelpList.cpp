#include "tools/KeyboardHelpList.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace ov::tools {

QString keysText(const QKeySequence &keys, bool german)
{
    QString text = keys.toString(QKeySequence::PortableText);
    if (german) {
        text.replace(QLatin1String("Ctrl+"), QLatin1String("Strg+"));
        text.replace(QLatin1String("Shift+"), QLatin1String("Umschalt+"));
        text.replace(QLatin1String("Del"), QLatin1String("Entf"));
    }
    return text;
}

std::vector<KeyboardHelpRow> menuRows(const QMenu *menu, bool german)
{
    std::vector<KeyboardHelpRow> rows;
    if (!menu)
        return rows;
    auto rowOf = [german](const QAction *a) {
        return KeyboardHelpRow{a->text(), keysText(a->shortcut(), german), a->statusTip(), false};
    };
    for (const QAction *item : menu->actions()) {
        if (item->isSeparator())
            continue;
        rows.push_back(rowOf(item));
        if (const QMenu *sub = item->menu())
            for (const QAction *subItem : sub->actions())
                if (!subItem->isSeparator())
                    rows.push_back(rowOf(subItem));
    }
    return rows;
}

QString rowClipboardText(const KeyboardHelpRow &row)
{
    return row.command + QStringLiteral("------") + row.keys + QStringLiteral("------") + row.description;
}

QString listClipboardText(const std::vector<KeyboardHelpRow> &rows)
{
    QString text;
    for (const KeyboardHelpRow &row : rows)
        text += row.command + QLatin1Char('\t') + row.keys + QLatin1Char('\t') + row.description + QLatin1Char('\n');
    return text;
}

QString listFileText(const std::vector<KeyboardHelpRow> &rows)
{
    QString text;
    for (const KeyboardHelpRow &row : rows) {
        text += row.command + QStringLiteral("; ");
        for (const QString &cell : {row.keys, row.description})
            if (!cell.isEmpty())
                text += cell + QStringLiteral("; ");
        text += QLatin1Char('\n');
    }
    return text;
}

void sortRows(std::vector<KeyboardHelpRow> &rows, int column)
{
    auto cell = [column](const KeyboardHelpRow &r) -> const QString & {
        return column == 1 ? r.keys : column == 2 ? r.description : r.command;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const KeyboardHelpRow &a, const KeyboardHelpRow &b) {
        return QString::compare(cell(a), cell(b), Qt::CaseInsensitive) < 0;
    });
}

} // namespace ov::tools
