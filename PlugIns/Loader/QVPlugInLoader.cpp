#include "QVPlugInLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace {

// One Qt loader per module path for the life of the process: modules are never unloaded, and a
// root object stays shared by everyone who asks for that module.
QPluginLoader &moduleLoader(const QString &path)
{
    static QHash<QString, QPluginLoader *> loaders;
    QPluginLoader *&loader = loaders[path];
    if (!loader)
        loader = new QPluginLoader(path);
    return *loader;
}

} // namespace

QVPlugInLoader::QVPlugInLoader(const QString &folder)
{
    setFolder(folder);
}

QString QVPlugInLoader::builtInFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1String("/../lib/tandrel/PlugIns"));
}

QVPlugInLoader &QVPlugInLoader::shared()
{
    static QVPlugInLoader loader;
    return loader;
}

void QVPlugInLoader::setFolder(const QString &folder)
{
    m_folder = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString QVPlugInLoader::modulePath(const QString &moduleName) const
{
    // The built-in folder is worked out when asked: the application's folder is known only once
    // the application object exists.
    const QString folder = m_folder.isEmpty() ? builtInFolder() : m_folder;
    return folder + QLatin1Char('/') + moduleName + QLatin1String(".so");
}

void QVPlugInLoader::inject(const QString &moduleName, QObject *root)
{
    if (root)
        m_injected.insert(moduleName, root);
    else
        m_injected.remove(moduleName);
}

QObject *QVPlugInLoader::root(const QString &moduleName)
{
    m_error.clear();
    const auto injected = m_injected.constFind(moduleName);
    if (injected != m_injected.constEnd() && injected.value())
        return injected.value();
    QPluginLoader &loader = moduleLoader(modulePath(moduleName));
    QObject *object = loader.instance();
    if (!object)
        m_error = loader.errorString();
    return object;
}
