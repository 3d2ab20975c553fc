#include "Resources.h"

#include <QFileInfo>

namespace platform {

namespace {

QString trimmedSlashes(QString text)
{
    while (text.startsWith(u'/'))
        text.remove(0, 1);
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

} // namespace

QString resourcePath(const QString &prefix, const QString &name)
{
    QString root = prefix.startsWith(u':') ? prefix.mid(1) : prefix;
    root = trimmedSlashes(root);
    const QString leaf = trimmedSlashes(name);
    QString path = QStringLiteral(":/") + root;
    if (!root.isEmpty() && !leaf.isEmpty())
        path += u'/';
    return path + leaf;
}

bool resourceExists(const QString &prefix, const QString &name)
{
    return QFileInfo::exists(resourcePath(prefix, name));
}

} // namespace platform
