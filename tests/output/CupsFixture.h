#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace ov::test {

// A private print server for one test: cupsd from a temporary folder listening on a local
// socket there (CUPS_SERVER points to it while the object lives), with one raw queue OVTEST
// whose backend copies every job into jobFile(). The system's CUPS is never touched.
class PrivateCups
{
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    bool start(QString *error);
    QString jobFile() const { return m_dir.filePath(QStringLiteral("job.out")); }
    QString socket() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    // Waits until the queue has no pending job and the job file is there.
    bool waitForJob(int timeoutMs = 30000) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_cupsd;
    QByteArray m_oldServer;
    bool m_hadServer = false;
};

} // namespace ov::test
