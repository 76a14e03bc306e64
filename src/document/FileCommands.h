#pragma once

#include <QString>

#include <functional>
#include <memory>

class QDateTime;
class QWidget;

namespace ov::document {
class TDocument;
class THistoryList;
}
namespace ov::i18n {
class ITextSource;
}
namespace ov::formats {
struct SaveOptions;
}

namespace ov::app {
class CommandSet;
class IDialogService;
struct TOrvistoOptions;
}

namespace ov::document {

using ov::app::IDialogService;
using ov::app::TOrvistoOptions;

// The writers' options from the save settings; automatic saves differ in a few details.
ov::formats::SaveOptions saveOptionsFor(const TOrvistoOptions &options, bool automatic);

// Moves pictures between files and the current document: open (by dialog or by name, with
// the conversion to a bitmap done in memory), save as in the nine formats, the automatic
// file after a capture and the fast save into Autosave/. No command ever overwrites a file
// the user did not name: automatic and fast-save names skip to the next free one.
class FileCommands
{
public:
    struct Services
    {
        TOrvistoOptions *options = nullptr;
        ov::document::TDocument *document = nullptr;
        ov::document::THistoryList *recentFiles = nullptr;
        IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        QWidget *parent = nullptr;
        QString autosaveFolder; // <program folder>/Autosave
        std::function<void(const QString &file)> fileWritten; // an automatic or fast-save file
    };

    explicit FileCommands(Services services);
    ~FileCommands();

    // Open, reopen, save as, fast save, and the open-as-bitmap switch.
    ov::app::CommandSet &commands() { return *m_commands; }

    // "Ö&ffnen...": false when cancelled.
    bool OpenClick();
    // A named file (command line, drop, recent list). False when refused or unreadable.
    bool OpenFileByName(const QString &fileName);
    // "Speichern &unter...": withSender proposes FileName + extension, else FileName alone.
    bool SaveAsClick(bool withSender);
    // The automatic file after a capture; the written name in *written.
    bool SaveAutoFile(QString *written, QString *error);
    int NextFileNumber() const;
    // "Sch&nell speichern".
    bool FastSave();

    quint16 fastSaveCounter() const { return m_fastSaveCounter; }
    void setFastSaveCounter(quint16 n) { m_fastSaveCounter = n; }

    // The date-and-time stamp of automatic names: 19.06.2003_12-34-56 whatever the locale.
    static QString dateTimeStamp(const QDateTime &when);
    // The first name from base that no file has: base + ext, base + "_2" + ext ...
    static QString freeFileName(const QString &base, const QString &extension);

    ov::formats::SaveOptions saveOptions(bool automatic) const;

private:
    bool loadFile(const QString &fileName, const QString &extension, bool *loaded);
    void finishOpen(const QString &fileName, const QString &extension, bool loaded);
    bool writeDocument(const QString &fileName, int formatIndex, bool automatic, QString *error);
    QString text(const char *key) const;
    void show(const QString &text);

    void buildCommands();

    Services m_s;
    std::unique_ptr<ov::app::CommandSet> m_commands;
    quint16 m_fastSaveCounter = 0;
};

} // namespace ov::document
