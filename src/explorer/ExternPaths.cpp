/*
 * Builds and walks the paths of the "Extern" folder tree. nodePath turns a node's texts from its
 * root down into one slash-ended path. planNavigation picks the root that holds a folder and
 * splits the rest into components that findChildByName can match one level at a time.
 * visibleSubfolders reads one folder through the platform layer, keeps only visible folders with
 * UTF-8 names and sorts them. subfolderNames hands out just the names, while walkFolderTree keeps
 * the raw name bytes to build the paths it recurses into.
 */
#include "explorer/ExternPaths.h"

#include "platform/FolderEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <set>
#include <utility>

namespace ov::explorer {

QString nodePath(const QStringList &textsFromRoot)
{
    if (textsFromRoot.isEmpty())
        return QString();
    QString path = textsFromRoot.front();
    for (qsizetype i = 1; i < textsFromRoot.size(); ++i) {
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += textsFromRoot[i];
    }
    // Example: {"/", "home", "anna"} gives "/home/anna/"; a text already ending in "/" gets no
    // second slash, and an empty list gives an empty string.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

int findChildByName(const QStringList &names, const QString &component)
{
    // An exact match wins over an earlier one that differs only in case: in {"bilder", "Bilder"},
    // "Bilder" gives 1, not 0.
    if (const qsizetype exact = names.indexOf(component); exact >= 0)
        return int(exact);
    for (qsizetype i = 0; i < names.size(); ++i)
        if (QString::compare(names[i], component, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

NavigationPlan planNavigation(const QStringList &rootPaths, const QString &folder)
{
    NavigationPlan plan;
    const QString clean = QDir::cleanPath(folder);
    qsizetype best = -1;
    for (qsizetype i = 0; i < rootPaths.size(); ++i) {
        const QString root = QDir::cleanPath(rootPaths[i]);
        // Only whole components count: root "/home/an" does not hold "/home/anna", because the
        // test needs root + "/". "/" is handled on its own, since "/" + "/" would never be a
        // prefix.
        const bool holds = clean == root || root == QLatin1String("/")
                           || clean.startsWith(root + QLatin1Char('/'));
        // The longest holding root wins, and on equal length the earlier one stays. Example: with
        // roots "/" and "/media/anna/STICK", the folder "/media/anna/STICK/a" picks the second
        // root (length 17).
        if (holds && root.size() > best) {
            best = root.size();
            plan.root = int(i);
        }
    }
    if (plan.root < 0)
        return plan;
    // The rest keeps its leading "/", which SkipEmptyParts drops, so "/a" gives {"a"}. A folder
    // equal to its root gives no components.
    const QString rest = clean.mid(best);
    plan.components = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return plan;
}

namespace {

std::vector<std::pair<QString, QByteArray>> visibleSubfolders(const QByteArray &folder, QString *error)
{
    std::vector<ov::platform::FolderEntry> entries;
    std::vector<std::pair<QString, QByteArray>> out;
    if (!ov::platform::readFolderEntries(folder, false, &entries, error))
        return out;
    for (const auto &e : entries) {
        if (!e.isFolder || e.name.startsWith('.'))
            continue;
        // A new stateless decoder for each name, so a bad name's error cannot mark the next name
        // as bad.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString name = utf8.decode(e.name);
        if (utf8.hasError())
            continue;
        out.emplace_back(name, e.name);
    }
    // Ties without regard to case are broken by the case-sensitive order, so "Bilder" and "bilder"
    // always come out in the same order.
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        const int c = QString::compare(a.first, b.first, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.first < b.first;
    });
    return out;
}

QByteArray join(const QByteArray &folder, const QByteArray &name)
{
    // Joins the raw bytes, so the path keeps the name exactly as it is on disk. A root of "/"
    // gives "/x", not "//x".
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

QStringList subfolderNames(const QString &folder, QString *error)
{
    QStringList names;
    for (const auto &[name, bytes] : visibleSubfolders(QFile::encodeName(folder), error))
        names << name;
    return names;
}

bool walkFolderTree(const QString &root, FolderTreeNode *tree, const std::function<bool(int)> &progress)
{
    // The (device, inode) pairs already entered. A folder reached a second time, for example
    // through a bind mount, is not walked again, so loops end.
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    int visited = 0;
    bool cancelled = false;
    std::function<void(const QByteArray &, FolderTreeNode *)> walk = [&](const QByteArray &path, FolderTreeNode *node) {
        if (cancelled)
            return;
        const auto id = ov::platform::folderIdentity(path);
        // A skipped folder still shows in the tree as a leaf, because its node was added before
        // walk was called.
        if (!id.ok || id.isLink || id.isVirtual || !seen.insert({id.device, id.inode}).second)
            return;
        ++visited;
        // progress gets the running count of folders entered. Returning false sets cancelled, and
        // the checks at each level then unwind the whole recursion.
        if (progress && !progress(visited)) {
            cancelled = true;
            return;
        }
        for (const auto &[name, bytes] : visibleSubfolders(path, nullptr)) {
            node->children.push_back({name, {}});
            // The pointer to back() is only used during this call, which changes the child's own
            // vector and never this one. The next push_back may move this vector, but by then the
            // pointer is no longer in use.
            walk(join(path, bytes), &node->children.back());
            if (cancelled)
                return;
        }
    };
    tree->name = root;
    tree->children.clear();
    // The root itself may be a link ($HOME on some systems); it is the place asked for.
    QByteArray start = QFile::encodeName(root);
    const QString resolved = QFileInfo(root).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist; the path is then walked as given.
    // tree->name keeps the text that was asked for.
    if (!resolved.isEmpty())
        start = QFile::encodeName(resolved);
    walk(start, tree);
    // False only on cancel: a root that cannot be read still returns true, with no children.
    return !cancelled;
}

} // namespace ov::explorer
