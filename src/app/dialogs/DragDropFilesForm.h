#pragma once

#include "i18n/WindowTranslator.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QListWidget;
class QPushButton;

namespace ov::app {

// "Drag&Drop Dateien": the pictures of a drop of several files. "&Laden" (or a double
// click, Space, Enter) opens the selected one and moves on to the next.
class TDragDropFilesBMForm : public QWidget
{
    Q_OBJECT
public:
    TDragDropFilesBMForm(std::function<void(const QString &)> open, QWidget *mainWindow);

    // Keeps the picture files of the drop, lists them, selects the second and opens the first.
    void setFiles(const QStringList &dropped);
    QStringList files() const { return m_files; }
    int selected() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void loadSelected();

    // The picture extensions a drop list keeps.
    static bool isPictureFile(const QString &file);

signals:
    void nothingSelected();

private:
    std::function<void(const QString &)> m_open;
    QListWidget *m_list;
    QPushButton *m_load;
    QPushButton *m_cancel;
    QStringList m_files;
    ov::i18n::WindowTranslator m_lang{this, QStringLiteral("DragDropMultiLanguage"),
                                      QStringLiteral("Set_DragDropFilesForm_Title")};
};

} // namespace ov::app
