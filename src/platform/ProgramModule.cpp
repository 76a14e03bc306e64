#include "platform/ProgramModule.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>

namespace ov::platform {

namespace {

struct Loaded
{
    QLibrary *library = nullptr; // never unloaded: objects of the module may live on
    QString problem;
};

} // namespace

void *resolveProgramModule(const QString &fileName, const char *symbol, QString *why)
{
    static QMutex mutex;
    static QHash<QString, Loaded> modules;
    QMutexLocker lock(&mutex);
    auto it = modules.find(fileName);
    if (it == modules.end()) {
        Loaded loaded;
        loaded.problem = QStringLiteral("the module %1 is not installed").arg(fileName);
        // Code comes only from where the program itself was installed or built, or from the
        // folder a developer names explicitly; never from the per-user program folder, which
        // holds data anything running as the user may write.
        const QString exe = executableFolder();
        QStringList candidates = {QDir(exe).filePath(fileName),
                                  QDir::cleanPath(exe + QStringLiteral("/../lib/orvisto/") + fileName)};
        if (const QString named = qEnvironmentVariable("ORVISTO_PROGRAM_DIR"); !named.isEmpty())
            candidates.append(QDir(named).filePath(fileName));
        for (const QString &candidate : candidates) {
            // Only regular files of the program's own folders, by their full path.
            if (!QFileInfo(candidate).isAbsolute() || !QFileInfo(candidate).isFile())
                continue;
            auto *library = new QLibrary(candidate);
            if (library->load()) {
                loaded.library = library;
                break;
            }
            loaded.problem = library->errorString();
            delete library;
        }
        it = modules.insert(fileName, loaded);
    }
    void *function = it->library ? reinterpret_cast<void *>(it->library->resolve(symbol)) : nullptr;
    if (!function && why)
        *why = it->library ? QStringLiteral("%1 lacks %2").arg(fileName, QLatin1String(symbol)) : it->problem;
    return function;
}

} // namespace ov::platform
