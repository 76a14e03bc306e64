#pragma once

#include <QString>
#include <QStringList>

namespace ov::batch {

// The nine picture types of the pages, in their order, lower case without dot.
const QStringList &pageTypes();

// The pair test: whether a source extension converts to a target one (with or without dots).
bool pairConverts(const QString &sourceExt, const QString &targetExt);

// Single-file page: the targets of a source file, lower case as in the extension table.
QStringList singleFileTargets(const QString &sourceFile);
// Folder page: the targets of a source type, upper case.
QStringList folderTargets(const QString &sourceType);
// Selection page: every type that no listed file has, upper case.
QStringList selectionTargets(const QStringList &files);

// The folder part of a name: up to and including its last "/" (empty without one).
QString folderPart(const QString &name);

} // namespace ov::batch
