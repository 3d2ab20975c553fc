#pragma once
// QVPlugInLoader: how the renderer modules are found and loaded, for the panels, render-host and
// the tests alike. A module is named by its file name without ".so" ("QVDesktopRenderer") and
// loaded by absolute path from one folder; its root object (the factory of its renderers) is the
// answer. Modules are never unloaded: the first load of a path is kept for the life of the
// process and every later ask, from any loader, gets the same root.
//
// Tests stand a root object of their own in for a module (inject) or point the loader at
// another folder; shared() is the loader the panels use, so that is the one a test adjusts, and
// resets when it is done.
//
// Threading: main thread only (QPluginLoader). Ownership: injected roots are not owned; loaded
// roots belong to Qt's plug-in loader and live as long as the process.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QVPlugInLoader {
public:
    // A loader for `folder`; an empty one means builtInFolder().
    explicit QVPlugInLoader(const QString &folder = {});

    // The application bundle's built-in plug-ins folder: applicationDirPath()/../lib/tandrel/PlugIns.
    static QString builtInFolder();
    // The loader of the application's panels.
    static QVPlugInLoader &shared();

    QString folder() const { return m_folder; }
    // An empty folder restores builtInFolder().
    void setFolder(const QString &folder);
    // folder()/<moduleName>.so
    QString modulePath(const QString &moduleName) const;

    // `root` answers for `moduleName` from now on instead of the module; null removes it.
    void inject(const QString &moduleName, QObject *root);

    // The module's root object: the injected one, else the module loaded from folder(); null
    // when it cannot be loaded, with errorString() saying why.
    QObject *root(const QString &moduleName);
    // The root as the factory interface `Factory`; null (errorString() set) when the module
    // cannot be loaded or its root is not such a factory.
    template <class Factory>
    Factory *factory(const QString &moduleName)
    {
        QObject *object = root(moduleName);
        auto *answer = qobject_cast<Factory *>(object);
        if (object && !answer)
            m_error = QStringLiteral("%1 is not a renderer of the expected kind").arg(modulePath(moduleName));
        return answer;
    }

    // Why the last root() or factory() found nothing; empty after one that succeeded.
    QString errorString() const { return m_error; }

private:
    QString m_folder;
    QHash<QString, QPointer<QObject>> m_injected;
    QString m_error;
};
