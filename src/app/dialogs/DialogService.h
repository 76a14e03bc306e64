#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace ov::app {

enum class MsgIcon { None, Information, Warning, Error, Confirmation };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

// A standard file dialog. The filter is written as the program's dialogs write it,
// "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg"; filterIndex counts from 1.
struct FileDialogRequest
{
    QString title;
    QString directory;
    QString fileName;
    QString filter;
    int filterIndex = 1;
    QString defaultSuffix; // without the dot ("exe")
    bool multiple = false; // open dialogs only
    QString acceptLabel;   // the confirm button's text while the dialog is shown; empty: the standard one
};

struct FileDialogAnswer
{
    QStringList files; // empty when cancelled
    int filterIndex = 1;
    bool accepted() const { return !files.isEmpty(); }
    QString file() const { return files.value(0); }
};

// Every message box and standard dialog of the program goes through this service, so
// tests answer them without a modal window. The real one shows Qt dialogs and keeps
// ActiveDialogName up to date while a box is open.
class IDialogService
{
public:
    virtual ~IDialogService() = default;
    // An empty caption takes the box's standard caption ("Bestätigung" for a confirmation,
    // "Information", "Warnung", "Fehler", else the application title).
    virtual MsgResult messageBox(QWidget *parent, const QString &caption, const QString &text, MsgIcon icon,
                                 MsgButtons buttons) = 0;
    // The chosen folder's full path; empty when cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &caption, const QString &startFolder = {})
    {
        return {};
    }
    virtual FileDialogAnswer openFiles(QWidget *parent, const FileDialogRequest &request) { return {}; }
    // Asks before replacing an existing file; the answer names the file to write.
    virtual FileDialogAnswer saveFile(QWidget *parent, const FileDialogRequest &request) { return {}; }
    // One entry of a list (the scanner source selection); nullopt when cancelled. Without a
    // window to ask in, the first entry.
    virtual std::optional<int> chooseItem(QWidget *parent, const QString &caption, const QStringList &items)
    {
        return items.isEmpty() ? std::nullopt : std::optional<int>(0);
    }
    // A one-line input box; nullopt when cancelled.
    virtual std::optional<QString> inputText(QWidget *parent, const QString &caption, const QString &prompt,
                                             const QString &value)
    {
        return std::nullopt;
    }
    // The colour dialog with solid colours only; nullopt when cancelled.
    virtual std::optional<QColor> chooseColor(QWidget *parent, const QColor &initial) { return std::nullopt; }
};

// "Desc|*.a;*.b|Desc2|*.c" -> "Desc (*.a *.b);;Desc2 (*.c)" for Qt's file dialogs.
QString qtFileFilter(const QString &pipeFilter);

} // namespace ov::app
