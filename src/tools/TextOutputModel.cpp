/*
 * A flat list model over TextSearchRecord rows for the output pane. appendBatch adds a whole batch
 * under one insert notification, clear resets the list, and recordAt hands a row's record back for
 * opening.
 */
#include "tools/TextOutputModel.h"

#include <algorithm>
#include <limits>

namespace ov::tools {

int TextOutputModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

QVariant TextOutputModel::data(const QModelIndex &index, int role) const
{
    const TextSearchRecord *record = recordAt(index.row());
    // Rows out of range give an empty value; only the display and tooltip roles answer.
    if (!record || !index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return record->displayLine();
    if (role == Qt::ToolTipRole)
        return record->shownPath();
    return {};
}

void TextOutputModel::appendBatch(const QList<TextSearchRecord> &batch)
{
    if (batch.isEmpty())
        return;
    // A list view holds at most INT_MAX rows; later records are counted, not listed.
    const qsizetype room = std::numeric_limits<int>::max() - m_records.size();
    // Example: with INT_MAX - 5 rows and a batch of 10, taken is 5, yet m_hits still counts every
    // non-error record of the batch.
    const qsizetype taken = std::min(room, batch.size());
    for (const TextSearchRecord &r : batch)
        if (!r.isError)
            ++m_hits;
    if (taken <= 0)
        return;
    beginInsertRows({}, static_cast<int>(m_records.size()), static_cast<int>(m_records.size() + taken - 1));
    m_records.append(batch.mid(0, taken));
    endInsertRows();
}

void TextOutputModel::clear()
{
    beginResetModel();
    m_records.clear();
    m_hits = 0;
    endResetModel();
}

const TextSearchRecord *TextOutputModel::recordAt(int row) const
{
    return row >= 0 && row < m_records.size() ? &m_records[row] : nullptr;
}

} // namespace ov::tools
