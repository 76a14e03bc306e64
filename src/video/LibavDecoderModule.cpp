#include "video/LibavDecoderFactory.h"

#include "platform/ProgramFolder.h"
#include "video/LibavModuleEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

namespace ov::video {

namespace {

QString moduleName()
{
    return QStringLiteral("libovlibav.so");
}

// Loaded once, kept for the rest of the run; null when no candidate loads.
OvCreateLibavDecoder loadModule(QString *why)
{
    static QMutex mutex;
    static OvCreateLibavDecoder create = nullptr;
    static QString problem;
    static bool tried = false;
    QMutexLocker lock(&mutex);
    if (!tried) {
        tried = true;
        const QString exe = ov::platform::executableFolder();
        const QStringList candidates = {QDir(exe).filePath(moduleName()),
                                        QDir(ov::platform::programFolder()).filePath(moduleName()),
                                        QDir::cleanPath(exe + QStringLiteral("/../lib/orvisto/") + moduleName())};
        problem = QStringLiteral("the video codec module %1 is not installed").arg(moduleName());
        for (const QString &candidate : candidates) {
            // Only regular files of the program's own folders, by their full path.
            if (!QFileInfo(candidate).isAbsolute() || !QFileInfo(candidate).isFile())
                continue;
            auto *library = new QLibrary(candidate); // stays loaded: its decoders may live on
            if (!library->load()) {
                problem = library->errorString();
                delete library;
                continue;
            }
            create = reinterpret_cast<OvCreateLibavDecoder>(library->resolve(kOvCreateLibavDecoderSymbol));
            if (create)
                break;
            problem = QStringLiteral("%1 has no decoder entry").arg(candidate);
        }
    }
    if (!create && why)
        *why = problem;
    return create;
}

} // namespace

std::unique_ptr<IFrameDecoder> createLibavDecoder(const AviStructure &s, QString *error)
{
    const OvCreateLibavDecoder create = loadModule(error);
    if (!create)
        return nullptr;
    return std::unique_ptr<IFrameDecoder>(create(&s, error));
}

} // namespace ov::video
