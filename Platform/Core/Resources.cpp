/*
 * Turns a prefix and a name into a resource path; the existence check and the image lookup both go
 * through that one path builder, so they accept the same spellings.
 */
#include "Resources.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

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
    // ":/QVKit/" loses its colon here and its slashes next; with the name "/icons/a" the result is
    // ":/QVKit/icons/a".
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

QPixmap bundleImage(const QString &prefix, const QString &name)
{
    if (name.isEmpty())
        return {};
    // Any ratio above 1, such as 1.25, asks for the 2x file first; without an application object
    // the ratio counts as 1.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    if (dpr > 1.0) {
        const QString path2x = resourcePath(prefix, name + QLatin1String("@2x.png"));
        if (QFile::exists(path2x)) {
            QPixmap image(path2x);
            // A file of 64 x 64 pixels then draws at 32 x 32 logical units.
            image.setDevicePixelRatio(2.0);
            return image;
        }
    }
    for (const char *ext : {".png", ".svg"}) {
        const QString path = resourcePath(prefix, name + QLatin1String(ext));
        if (QFile::exists(path))
            return QPixmap(path);
    }
    return {};
}

} // namespace platform
