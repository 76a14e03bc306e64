#pragma once

#include <QByteArray>
#include <QString>

namespace ov::test {

// The folder with the mingw-built executables and their inputs, made once per test program
// by exe/make-exe-fixtures.sh. Empty (with *error) when they could not be built.
QString exeFixtureDir(QString *error);
QByteArray readAll(const QString &path);
// Runs a program and returns its standard output; exit status in *status.
QByteArray runTool(const QString &program, const QStringList &arguments, int *status = nullptr);

// A minimal PE file: DOS stub, headers, one section holding `rsrc` at RVA 0x1000.
struct PeLayout
{
    bool pe32plus = false;
    int dataDirectories = 16;
    bool secondSectionOverlaps = false;
};
QByteArray makePe(const QByteArray &rsrc, const PeLayout &layout = {});

// A resource table of three levels (type, numeric name, one language) for RVA 0x1000.
struct TestResource
{
    quint16 type;
    quint16 id;
    QByteArray data;
};
QByteArray makeResourceTable(const QList<TestResource> &resources);

} // namespace ov::test
