#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace ov::test {

// Every window of the program that exists, so the language test can build each one and apply
// the script to it. A new window joins with one line in WindowCatalog.cpp.
struct CatalogWindow
{
    QString className;
    std::function<std::unique_ptr<QWidget>()> create;
};

const std::vector<CatalogWindow> &builtWindows();

} // namespace ov::test
