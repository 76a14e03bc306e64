#include "output/WordHandOver.h"

#include "output/WordDocument.h"
#include "platform/AtomicFile.h"
#include "platform/HandOverFolder.h"
#include "platform/OutsidePrograms.h"

namespace ov::output {

WordHandOverResult WordClick(const QImage &picture, QString *error)
{
    if (picture.isNull())
        return WordHandOverResult::NoPicture;
    const QString office = ov::platform::findProgram({QStringLiteral("soffice"), QStringLiteral("libreoffice")});
    if (office.isEmpty())
        return WordHandOverResult::NoWordProcessor;
    const QByteArray document = flatOdfText(picture);
    const QString file = ov::platform::HandOverFolder::newFile(QStringLiteral("Orvisto"), QStringLiteral(".fodt"), error);
    if (document.isEmpty() || file.isEmpty() || !ov::platform::writeFileAtomically(file, document, error))
        return WordHandOverResult::NotWritten;
    if (!ov::platform::startProgram(office, {QStringLiteral("-n"), file}))
        return WordHandOverResult::NoWordProcessor;
    return WordHandOverResult::Started;
}

} // namespace ov::output
