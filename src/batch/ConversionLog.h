#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ov::batch {

// The record a conversion run leaves: a header line, an empty line, the action line, an empty
// line, "BEGIN", one line per file and "END". Every line ends in CR LF, the last one too. The
// text is UTF-8 so names from any script survive, and a control character in a name is
// written as "?", so no file name can start a line of its own.
class ConversionLog
{
public:
    ConversionLog(const QString &header, const QString &action);

    void addFileLine(const QString &line);
    void end();

    const QStringList &lines() const { return m_lines; }
    QByteArray bytes() const;
    // Written as folder + "/" + fileName through a temporary file renamed into place.
    bool save(const QString &folder, const QString &fileName, QString *error) const;

private:
    QStringList m_lines;
};

// A name as it may stand in a log line: control characters become "?".
QString logSafe(QString text);

// The status suffix and the separator of every file line.
inline constexpr char kLogSeparator[] = " ---------> ";
QString statusSuffix(bool ok);

// Headers and action lines of the pages.
QString singleFileHeader(bool ok);
QString singleFileAction(bool ok, const QString &sourceExt, const QString &outputType);
QString folderHeader();
QString folderAction(const QString &sourceType, const QString &targetType);
QString selectionHeader();
QString selectionAction(const QString &targetTypeLower);
QString thumbnailHeader();
QString thumbnailAction();

// File lines of the pages.
QString singleFileLine(const QString &sourceName, const QString &resultName, bool ok);
// number from 1; targetType with its dot, upper case (".JPG").
QString folderFileLine(int number, const QString &foundName, const QString &targetType, bool ok);
// position from 0; typeLower without dot ("jpg"); a failure leaves out the dot (as the log
// format always did).
QString selectionFileLine(int position, const QString &fileName, const QString &typeLower, bool ok);
QString thumbnailFileLine(int position, const QString &sourceName, const QString &targetName, bool ok);

// The base name: the file name without its last extension.
QString baseName(const QString &fileName);

} // namespace ov::batch
