#pragma once

#include "app/dialogs/BaseModalForm.h"
#include "tools/ExeResources.h"
#include "tools/ResourceFiles.h"

#include <QImage>
#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabBar;

namespace ov::app {
class TPathLabel;
}
namespace ov::document {
class THistoryCombo;
}

namespace ov::tools {

class ExeToolCommands;

// The grid of 32 x 32 cells: 9 columns when there are more than 8 pictures, otherwise one
// per picture; rows = count / 9 + 1. Cell (c, r) holds picture r * 9 + c. The pictures are
// decoded once when the source is opened, not on every paint.
class TIconGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TIconGrid(QWidget *parent = nullptr);

    static int columnsFor(int count) { return count > 8 ? 9 : count; }
    static int rowsFor(int count) { return count / 9 + 1; }

    void setPictures(const QList<QImage> &pictures); // null images draw as empty cells
    int count() const { return int(m_pictures.size()); }
    int columns() const { return columnsFor(count()); }
    int rows() const { return count() > 0 ? rowsFor(count()) : 0; }
    int selected() const { return m_selected; }
    // The index of the cell at a point; -1 outside the pictures.
    int indexAt(const QPoint &point) const;
    void select(int index);

    QSize sizeHint() const override;

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QList<QImage> m_pictures;
    int m_selected = -1;
};

// "Grafik extrahieren": icons, bitmaps and cursors of a program or library in a grid, with
// a preview, saving one and saving all as numbered files.
class TExtractBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    explicit TExtractBMForm(ExeToolCommands *commands, QWidget *owner = nullptr);

    // "Öffnen...": the file dialog, then OpenSource.
    void OpenButtonClick();
    // Reads a source; a file without pictures of the tab's kind empties the grid.
    bool OpenSource(const QString &path);
    void SelectKind(ExtractKind kind);
    void ChooseCell(int index);
    void SaveButtonClick();
    void BatchButtonClick();
    // Writes every picture of the tab's kind; asks once before replacing files. Returns the
    // number written.
    int RunBatch(const QString &folder, const QString &name);

    TIconGrid *IconDrawGrid() const { return m_grid; }
    QLabel *NumLabel() const { return m_numLabel; }
    QLabel *PreviewImage() const { return m_preview; }
    QPushButton *SaveButton() const { return m_saveButton; }
    QPushButton *BatchButton() const { return m_batchButton; }
    QTabBar *KindTabs() const { return m_tabs; }
    ExtractKind kind() const { return m_kind; }
    const QString &source() const { return m_source; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fillGrid();
    void showPreview();

    ExeToolCommands *m_commands;
    ExeResources m_resources;
    QString m_source;
    ExtractKind m_kind = ExtractKind::Icons;
    QList<ResourceEntry> m_items;
    QImage m_previewPicture;
    int m_current = -1;

    ov::app::TPathLabel *m_pathLabel = nullptr;
    QTabBar *m_tabs = nullptr;
    TIconGrid *m_grid = nullptr;
    QScrollArea *m_gridScroll = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_numLabel = nullptr;
    QCheckBox *m_fullSize = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_batchButton = nullptr;
};

// "Stapelverarbeitung": the file name and the target folder of a batch. OK checks both;
// a missing folder is created after asking.
class TIcoResBatchBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    TIcoResBatchBMForm(ExeToolCommands *commands, QWidget *owner = nullptr);

    QLineEdit *NameEdit() const { return m_nameEdit; }
    ov::document::THistoryCombo *PathHistoryCombo() const { return m_pathCombo; }
    QString folder() const;
    // The checks of "&OK"; true closes the dialog.
    bool OkButtonClick();

private:
    ExeToolCommands *m_commands;
    QLineEdit *m_nameEdit = nullptr;
    ov::document::THistoryCombo *m_pathCombo = nullptr;
};

} // namespace ov::tools
