#include "RegistryTypes.h"

#include <QStringList>

namespace ov::platform {

QString hiveName(Hive hive)
{
    switch (hive) {
    case Hive::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case Hive::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case Hive::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    }
    return {};
}

RegValue RegValue::sz(const QString &text)
{
    RegValue v;
    v.type = RegType::Sz;
    v.text = text;
    return v;
}

RegValue RegValue::dword(quint32 number)
{
    RegValue v;
    v.type = RegType::Dword;
    v.number = number;
    return v;
}

RegValue RegValue::binary(const QByteArray &bytes)
{
    RegValue v;
    v.type = RegType::Binary;
    v.bytes = bytes;
    return v;
}

bool RegValue::operator==(const RegValue &other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case RegType::Sz:
        return text == other.text;
    case RegType::Dword:
        return number == other.number;
    case RegType::Binary:
        return bytes == other.bytes;
    }
    return false;
}

QStringList splitKeyPath(const QString &path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

int keyPathDepth(const QString &path)
{
    return int(splitKeyPath(path).size());
}

RegNode::~RegNode()
{
    // Subkeys are torn down one level at a time, not by recursion: however deep a tree got,
    // freeing it cannot run out of stack.
    std::vector<std::unique_ptr<RegNode>> doomed;
    for (auto &[key, node] : m_children)
        doomed.push_back(std::move(node));
    m_children.clear();
    while (!doomed.empty()) {
        std::unique_ptr<RegNode> node = std::move(doomed.back());
        doomed.pop_back();
        for (auto &[key, child] : node->m_children)
            doomed.push_back(std::move(child));
        node->m_children.clear();
    }
}

RegNode *RegNode::child(const QString &name) const
{
    auto it = m_children.find(name.toLower());
    return it == m_children.end() ? nullptr : it->second.get();
}

RegNode *RegNode::addChild(const QString &name)
{
    auto &slot = m_children[name.toLower()];
    if (!slot)
        slot = std::make_unique<RegNode>(name);
    return slot.get();
}

bool RegNode::removeChild(const QString &name)
{
    return m_children.erase(name.toLower()) > 0;
}

std::vector<const RegNode *> RegNode::children() const
{
    std::vector<const RegNode *> out;
    out.reserve(m_children.size());
    for (const auto &[key, node] : m_children)
        out.push_back(node.get());
    return out;
}

const RegValue *RegNode::value(const QString &name) const
{
    for (const auto &v : m_values)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v.value;
    return nullptr;
}

void RegNode::setValue(const QString &name, const RegValue &value)
{
    for (auto &v : m_values) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.value = value;
            return;
        }
    }
    m_values.push_back({name, value});
}

bool RegNode::removeValue(const QString &name)
{
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
            m_values.erase(it);
            return true;
        }
    }
    return false;
}

RegNode *RegNode::find(const QString &path)
{
    RegNode *node = this;
    for (const QString &part : splitKeyPath(path)) {
        node = node->child(part);
        if (!node)
            return nullptr;
    }
    return node;
}

RegNode *RegNode::findOrCreate(const QString &path)
{
    RegNode *node = this;
    for (const QString &part : splitKeyPath(path))
        node = node->addChild(part);
    return node;
}

} // namespace ov::platform
