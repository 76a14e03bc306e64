/*
 * A tool window that lists the dropped files with a picture suffix. setFiles opens the first file
 * at once and preselects the second. Each load opens the current row and moves the selection on,
 * wrapping at the end. Open requests go to the callback given at construction, and loading with no
 * valid row emits nothingSelected instead.
 */
#include "app/dialogs/DragDropFilesForm.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov::app {

bool TDragDropFilesBMForm::isPictureFile(const QString &file)
{
    static const QStringList kExt = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("gif"),
                                     QStringLiteral("wmf"), QStringLiteral("emf"), QStringLiteral("ico"),
                                     QStringLiteral("ovg"), QStringLiteral("png"), QStringLiteral("jpeg")};
    // Takes the suffix after the last dot and lowercases it: photo.JPG matches, while a file
    // without a suffix, or archive.tar.gz, does not.
    return kExt.contains(QFileInfo(file).suffix().toLower());
}

TDragDropFilesBMForm::TDragDropFilesBMForm(std::function<void(const QString &)> open, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint), m_open(std::move(open))
{
    setObjectName(QStringLiteral("TDragDropFilesBMForm"));
    setWindowTitle(QStringLiteral("Drag&Drop Dateien"));
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("DDFilesListBox"));
    layout->addWidget(m_list);
    auto *row = new QHBoxLayout;
    m_load = new QPushButton(QStringLiteral("&Laden"), this);
    m_load->setObjectName(QStringLiteral("LoadButton"));
    m_load->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    row->addStretch();
    row->addWidget(m_load);
    row->addWidget(m_cancel);
    layout->addLayout(row);
    connect(m_load, &QPushButton::clicked, this, &TDragDropFilesBMForm::loadSelected);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { loadSelected(); });
    resize(420, 260);
    // Centres this window over the main window's geometry.
    if (mainWindow)
        move(mainWindow->geometry().center() - rect().center());
    // Translation comes only after every control exists and carries its object name.
    m_lang.components().addDescendants(this);
    m_lang.ApplyCurrentLanguage();
}

void TDragDropFilesBMForm::keyPressEvent(QKeyEvent *event)
{
    // Enter and Space load the chosen picture, Escape closes the list.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        loadSelected();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TDragDropFilesBMForm::setFiles(const QStringList &dropped)
{
    m_files.clear();
    m_list->clear();
    for (const QString &f : dropped) {
        if (!isPictureFile(f))
            continue; // not offered to the open routine at all
        m_files << f;
        m_list->addItem(QFileInfo(f).fileName());
    }
    // With two or more files the second row becomes current, since the first is opened straight
    // away. With one file, row 0 stays current and a load reopens it. With no files, any row fails
    // loadSelected's range check.
    m_list->setCurrentRow(m_files.size() > 1 ? 1 : 0);
    if (!m_files.isEmpty())
        m_open(m_files.first());
}

int TDragDropFilesBMForm::selected() const
{
    return m_list->currentRow();
}

void TDragDropFilesBMForm::loadSelected()
{
    const int row = m_list->currentRow();
    // Rejects the case of no current row (-1) and any row past the stored files.
    if (row < 0 || row >= m_files.size()) {
        emit nothingSelected();
        return;
    }
    m_open(m_files[row]);
    // On to the next entry, wrapping after the last.
    m_list->setCurrentRow((row + 1) % m_files.size());
}

} // namespace ov::app
