#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

namespace ov::explorer {

// The "Extern" tree's paths: a root's text is its path ("/", "/home/anna", "/media/anna/STICK"),
// a folder node's text its name. A node's path joins them with "/" and ends in "/".
QString nodePath(const QStringList &textsFromRoot);

// The child to follow for one path component: the exact name first, then the first name
// equal without regard to case ("Bilder" and "bilder" may both exist). -1 when none.
int findChildByName(const QStringList &names, const QString &component);

// Where a walk to folder starts: the root whose path is the longest leading part of folder,
// and the folder names below it. root is -1 when no root holds the folder.
struct NavigationPlan
{
    int root = -1;
    QStringList components;
};
NavigationPlan planNavigation(const QStringList &rootPaths, const QString &folder);

// The subfolders of one folder as the tree shows them: names in case-insensitive order,
// hidden folders (dot-names) and names that are no UTF-8 text left out.
QStringList subfolderNames(const QString &folder, QString *error = nullptr);

// Every folder below a root, for "expand all": links to folders and made-up file systems
// (proc, sysfs ...) are not entered and each folder (device and inode) is visited once, so
// a loop ends. visit gets every folder's path relative to the root's parts and returns false
// to cancel; the walk then stops.
struct FolderTreeNode
{
    QString name;
    std::vector<FolderTreeNode> children;
};
bool walkFolderTree(const QString &root, FolderTreeNode *tree, const std::function<bool(int visited)> &progress);

} // namespace ov::explorer
