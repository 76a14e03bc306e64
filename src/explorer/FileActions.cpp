/*
 * Carries out the file explorer's file commands through injected services. Each command checks its
 * can-method, calls the service and, on failure, shows one warning with the service's error or
 * else the path. Delete and DeleteAll ask once, ask again through mayDelete for each
 * write-protected file, and then move files to the trash. isWriteProtected and clearWriteBits work
 * directly on the POSIX mode bits.
 */
#include "explorer/FileActions.h"

#include "app/dialogs/DialogService.h"
#include "i18n/TextSource.h"
#include "platform/FileManagerBus.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ov::explorer {

using ov::app::MsgButtons;
using ov::app::MsgIcon;
using ov::app::MsgResult;

bool isWriteProtected(const QString &path)
{
    // No write bit at all (as "Schreibschützen" leaves it, which even the administrator
    // sees), or no write permission for this user.
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) == 0 && !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return true;
    // Only EACCES counts, so a missing file (ENOENT) or a read-only file system (EROFS) is not
    // reported as protected.
    return ::access(name.constData(), W_OK) != 0 && errno == EACCES;
}

bool clearWriteBits(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // The mask drops the file-type bits that st_mode carries and keeps the permission and special
    // bits. Example: 0100644 becomes 0444. A failed stat or chmod leaves "path: reason" in error.
    if (::stat(name.constData(), &st) != 0 || ::chmod(name.constData(), st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) & 07777) != 0) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

FileActions::FileActions(Services services) : m_s(std::move(services)) {}

QString FileActions::text(const char *key) const
{
    // Without a text source every message text is empty.
    return m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString();
}

void FileActions::report(const QString &message)
{
    // Without a dialog service, failures pass silently.
    if (m_s.dialogs)
        m_s.dialogs->messageBox(m_s.parent, QString(), message, MsgIcon::Warning, MsgButtons::Ok);
}

bool FileActions::canOpen() const
{
    // findProgram is optional here: when it is missing, xdg-open is not checked and opening counts
    // as possible.
    return bool(m_s.openWithDesktop) && (!m_s.findProgram || !m_s.findProgram(QStringLiteral("xdg-open")).isEmpty());
}

bool FileActions::canShowProperties() const
{
    return m_s.fileManager && m_s.fileManager->available();
}

bool FileActions::canPrint() const
{
    // Printing needs both the lookup and the starter, and lp must be found on PATH.
    return m_s.findProgram && m_s.startProgram && !m_s.findProgram(QStringLiteral("lp")).isEmpty();
}

void FileActions::Open(const QString &path)
{
    QString error;
    // When opening is not possible, or the service left no error text, the message names the path.
    if (!canOpen() || !m_s.openWithDesktop(path, &error))
        report(error.isEmpty() ? path : error);
}

void FileActions::Explore(const QString &path)
{
    QString error;
    // Opens the folder that holds the file: "/a/b.png" opens "/a".
    const QString folder = QFileInfo(path).absolutePath();
    if (!canOpen() || !m_s.openWithDesktop(folder, &error))
        report(error.isEmpty() ? folder : error);
}

void FileActions::Properties(const QString &path)
{
    QString error;
    if (!canShowProperties() || !m_s.fileManager->showProperties(path, &error))
        report(error.isEmpty() ? path : error);
}

void FileActions::Print(const QString &path)
{
    // "--" ends the options: a file named "-d x" is printed, not read as an option.
    if (!canPrint() || !m_s.startProgram(m_s.findProgram(QStringLiteral("lp")), {QStringLiteral("--"), path}))
        report(path);
}

void FileActions::WriteProtect(const QString &path)
{
    QString error;
    if (!clearWriteBits(path, &error)) {
        report(error);
        return;
    }
    // The success notice appears only when a dialog service is present.
    if (m_s.dialogs)
        m_s.dialogs->messageBox(m_s.parent, QString(), text("showmsg_the_file_is_writeprot"), MsgIcon::Information, MsgButtons::Ok);
}

bool FileActions::mayDelete(const QString &path)
{
    // Unlinking does not look at the file's own write bit; the protection is honoured here.
    if (!isWriteProtected(path))
        return true;
    // Uses dialogs without a null check; Delete and DeleteAll return early when it is missing, so
    // they are the only callers that can reach this safely. The question shows the path on its own
    // line.
    return m_s.dialogs->messageBox(m_s.parent, QString(), text("msgdlg_would_file_with_writeprot_del") + QStringLiteral("\n") + path,
                                   MsgIcon::Confirmation, MsgButtons::YesNo) == MsgResult::Yes;
}

bool FileActions::Delete(const QString &path)
{
    if (path.isEmpty() || !m_s.dialogs)
        return false;
    // The general question comes before the protection check, so a protected file is asked about
    // twice. Declining either question moves nothing and returns false.
    if (m_s.dialogs->messageBox(m_s.parent, QString(), text("msgdlg_selfile_delete_quest"), MsgIcon::Confirmation,
                                MsgButtons::YesNo) != MsgResult::Yes)
        return false;
    if (!mayDelete(path))
        return false;
    QString error;
    // A missing trash service is reported like a failed move.
    if (!m_s.moveToTrash || !m_s.moveToTrash(path, &error)) {
        report(error.isEmpty() ? path : error);
        return false;
    }
    return true;
}

int FileActions::DeleteAll(const QStringList &paths)
{
    if (paths.isEmpty() || !m_s.dialogs)
        return 0;
    if (m_s.dialogs->messageBox(m_s.parent, QString(), text("msgdlg_selfiles_delete_quest"), MsgIcon::Confirmation,
                                MsgButtons::YesNo) != MsgResult::Yes)
        return 0;
    int moved = 0;
    QStringList failures;
    for (const QString &path : paths) {
        // A protected file that is declined is skipped without a message and is not counted as a
        // failure.
        if (!mayDelete(path))
            continue;
        QString error;
        if (m_s.moveToTrash && m_s.moveToTrash(path, &error))
            ++moved;
        else
            failures << (error.isEmpty() ? path : error);
    }
    // Example: three paths, one declined and one the trash refuses, return 1 and give one message
    // naming the refused file.
    if (!failures.isEmpty())
        report(failures.join(QLatin1Char('\n')));
    return moved;
}

} // namespace ov::explorer
