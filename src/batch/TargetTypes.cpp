/*
 * Decides which of the nine page types each page offers as conversion targets. It normalises
 * extensions to a lower-case dotted form and asks FindConversion about each pair. The selection
 * page does no pair test and only drops types already present among the files.
 */
#include "batch/TargetTypes.h"

#include "formats/Conversion.h"

#include <QFileInfo>

namespace ov::batch {

namespace {

QString dotted(const QString &ext)
{
    const QString e = ext.toLower();
    // "BMP" gives ".bmp", and ".Png" gives ".png".
    return e.startsWith(QLatin1Char('.')) ? e : QLatin1Char('.') + e;
}

} // namespace

const QStringList &pageTypes()
{
    static const QStringList types = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("gif"),
                                      QStringLiteral("wmf"), QStringLiteral("emf"), QStringLiteral("ico"),
                                      QStringLiteral("ovg"), QStringLiteral("png"), QStringLiteral("tif")};
    return types;
}

bool pairConverts(const QString &sourceExt, const QString &targetExt)
{
    // An empty extension never converts, so a file with no suffix gets no targets.
    if (sourceExt.isEmpty() || targetExt.isEmpty())
        return false;
    // A non-negative index from FindConversion counts as a conversion.
    return formats::FindConversion(dotted(sourceExt), dotted(targetExt)) >= 0;
}

QStringList singleFileTargets(const QString &sourceFile)
{
    const QString suffix = QFileInfo(sourceFile).suffix();
    QStringList out;
    for (const QString &t : pageTypes())
        if (pairConverts(suffix, t))
            out << t;
    return out;
}

QStringList folderTargets(const QString &sourceType)
{
    QStringList out;
    for (const QString &t : pageTypes())
        if (pairConverts(sourceType, t))
            out << t.toUpper();
    return out;
}

QStringList selectionTargets(const QStringList &files)
{
    QStringList out;
    for (const QString &t : pageTypes()) {
        bool present = false;
        for (const QString &f : files)
            present = present || QFileInfo(f).suffix().toLower() == t;
        if (!present)
            out << t.toUpper();
    }
    return out;
}

QString folderPart(const QString &name)
{
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    // Only "/" counts as a separator. "C:/pics/a.bmp" gives "C:/pics/".
    return slash < 0 ? QString() : name.left(slash + 1);
}

} // namespace ov::batch
