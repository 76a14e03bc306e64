/*
 * Declares the four tab pages of the batch conversion window: one file, a whole folder by type, a
 * free selection of files, and thumbnails. Each page is a TKonvPage built from the shared
 * BatchServices and a parent widget. Each page overrides FocusFirst and runEnded and starts its
 * work from its own click handler. Its widgets are public pointer fields. The folder, selection
 * and thumbnail pages keep the names and types they work on in private members.
 */
#pragma once

#include "batch/BatchPage.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QFrame;

namespace ov::document {
class THistoryCombo;
}

namespace ov::batch {

// Tab 0: one file into another type.
class TFileKonvertForm : public TKonvPage
{
    Q_OBJECT
public:
    TFileKonvertForm(const BatchServices &services, QWidget *parent);
    void FocusFirst() override;
    QLineEdit *SourcePathEdit;
    QLineEdit *DestPathEdit;
    QComboBox *FTypComboBox;
    QPushButton *SPrevButton;
    QPushButton *ResViewButton;
    QPushButton *SourcePathBitBtn;
    QPushButton *DestPathBitBtn;

    void SetSource(const QString &file);
    void FillTargetTypes();
    void StartButtonClick();

protected:
    // Of the four pages, only the single-file page overrides the drag and drop handlers.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void runEnded() override;

private:
    QString m_resultPath;
};

// Tab 1: every file of one type in a folder.
class TDirKonvertForm : public TKonvPage
{
    Q_OBJECT
public:
    TDirKonvertForm(const BatchServices &services, QWidget *parent);
    void FocusFirst() override;
    document::THistoryCombo *VonHistoryCombo;
    QComboBox *TypVonComboBox;
    document::THistoryCombo *NachHistoryCombo;
    QComboBox *TypNachComboBox;
    QPushButton *VonBitBtn;
    QPushButton *NachBitBtn;
    QListWidget *LogListBox;

    void StartButtonClick();

protected:
    // Only the folder page overrides the base page's per-file hook, which receives the finished
    // file's index.
    void fileFinished(int index) override;
    void runEnded() override;

private:
    QStringList m_found;
    QString m_sourceType, m_targetType;
    // Starts at zero for every new page.
    int m_shown = 0;
};

// Tab 2: a free selection of files into one type.
class TMultiKonvertForm : public TKonvPage
{
    Q_OBJECT
public:
    TMultiKonvertForm(const BatchServices &services, QWidget *parent);
    void FocusFirst() override;
    QListWidget *SourceListBox;
    QPushButton *ListEmptyButton;
    QPushButton *OpenBitBtn;
    document::THistoryCombo *PathHistoryCombo;
    QComboBox *TypComboBox;
    QPushButton *PathBitBtn;

    void AddFiles(const QStringList &files);
    void StartButtonClick();

protected:
    void runEnded() override;

private:
    QString m_type;
    QStringList m_entries;
};

// Tab 3: thumbnails of JPEG and bitmap files.
class TThumbBMForm : public TKonvPage
{
    Q_OBJECT
public:
    TThumbBMForm(const BatchServices &services, QWidget *parent);
    void FocusFirst() override;
    QListWidget *SourceListBox;
    QPushButton *ClearListButton;
    QPushButton *PrevSource1Button;
    QPushButton *PrevDestButton;
    QPushButton *OpenBitBtn;
    QSpinBox *WidthEdit;
    QSpinBox *HeightEdit;
    QFrame *FillColrShape;
    QPushButton *ColrButton;
    QLineEdit *PrfxEdit;
    document::THistoryCombo *PathHistoryCombo;
    QPushButton *PathBitBtn;

    void AddFiles(const QStringList &files);
    // Takes a QRgb, so the colour is packed as 0xAARRGGBB.
    void SetFillColour(QRgb colour);
    void CreateTnButtonClick();

protected:
    void runEnded() override;

private:
    void preview(bool thumbnail);
    // Starts as opaque white: alpha ff and all three colour channels ff.
    QRgb m_fill = 0xffffffff;
    QStringList m_entries;
};

} // namespace ov::batch
