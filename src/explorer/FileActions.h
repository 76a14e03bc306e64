#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace ov::app {
class IDialogService;
}
namespace ov::i18n {
class ITextSource;
}
namespace ov::platform {
class IFileManager;
}

namespace ov::explorer {

// The file explorer's commands on files: open, show the folder, properties, print, write
// protection and deleting into the trash. Every command takes the file's real path. A
// command whose outside service is missing reports itself unavailable, so its entry can be
// disabled instead of doing nothing.
class FileActions
{
public:
    struct Services
    {
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        QWidget *parent = nullptr;
        ov::platform::IFileManager *fileManager = nullptr;
        std::function<bool(const QString &path, QString *error)> openWithDesktop;
        // Finds a program on PATH ("lp", "xdg-open"); empty when missing.
        std::function<QString(const QString &program)> findProgram;
        // Starts a program detached with an argument list, never a shell string.
        std::function<bool(const QString &program, const QStringList &arguments)> startProgram;
        std::function<bool(const QString &path, QString *error)> moveToTrash;
    };
    explicit FileActions(Services services);

    bool canOpen() const;
    bool canShowProperties() const;
    bool canPrint() const;

    void Open(const QString &path);
    void Explore(const QString &path);
    void Properties(const QString &path);
    void Print(const QString &path);
    void WriteProtect(const QString &path);
    // One file after one question; a file without write permission asks a second time.
    // True when the file went to the trash.
    bool Delete(const QString &path);
    // Every listed file after one question, each write-protected one asked for again. The files
    // the trash could not take stay and are named in one message. Returns how many went.
    int DeleteAll(const QStringList &paths);

private:
    QString text(const char *key) const;
    void report(const QString &message);
    // The write-protection question when the file is protected; false when declined.
    bool mayDelete(const QString &path);

    Services m_s;
};

// True when the file has no write permission for the user (what "Schreibschützen" sets).
bool isWriteProtected(const QString &path);
// Clears every write bit of the file's mode.
bool clearWriteBits(const QString &path, QString *error);

} // namespace ov::explorer
