#pragma once

#include "tools/TextSearch.h"

#include <QAbstractListModel>
#include <QList>

namespace ov::tools {

// The lines of the text-output pane: the records of the searches, appended a batch at a
// time so a long search never redraws the list per hit. Each row keeps its record, so a
// double click opens the real path (names with " =" or bytes that are not UTF-8 included).
class TextOutputModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void appendBatch(const QList<TextSearchRecord> &batch);
    // "Suchergebnisse löschen".
    void clear();
    const TextSearchRecord *recordAt(int row) const;
    // The hits so far (the progress window's "Gefunden:").
    qint64 hitCount() const { return m_hits; }

private:
    QList<TextSearchRecord> m_records;
    qint64 m_hits = 0;
};

} // namespace ov::tools
