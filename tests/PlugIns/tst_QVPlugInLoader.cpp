// The plug-in loader: a module found by name in its folder and shared by every loader, an
// injected root standing in for a module, and the error string of a module that is missing or
// is not the factory asked for.

#include "QVMacIconsFactory.h"
#include "QVPlugInLoader.h"
#include "QVWebIconsFactory.h"

#include <QTemporaryDir>
#include <QTest>

class tst_QVPlugInLoader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsByNameAndSharesTheRoot()
    {
        const QString folder = QStringLiteral(TANDREL_BUILD_DIR "/lib/tandrel/PlugIns");
        QVPlugInLoader loader(folder);
        QCOMPARE(loader.modulePath(QStringLiteral("QVDesktopRenderer")), folder + QStringLiteral("/QVDesktopRenderer.so"));
        QVMacIconsFactory *factory = loader.factory<QVMacIconsFactory>(QStringLiteral("QVDesktopRenderer"));
        QVERIFY2(factory, qPrintable(loader.errorString()));
        QVERIFY(loader.errorString().isEmpty());
        // Modules are never unloaded: another loader of the same folder gets the same root.
        QCOMPARE(QVPlugInLoader(folder).root(QStringLiteral("QVDesktopRenderer")),
                 loader.root(QStringLiteral("QVDesktopRenderer")));

        // A root of another kind is no answer, and says so.
        QVERIFY(!loader.factory<QVWebIconsFactory>(QStringLiteral("QVDesktopRenderer")));
        QVERIFY(loader.errorString().contains(QStringLiteral("QVDesktopRenderer.so")));
    }

    void missingModule()
    {
        QTemporaryDir empty;
        QVPlugInLoader loader(empty.path());
        QVERIFY(!loader.root(QStringLiteral("QVDesktopRenderer")));
        QVERIFY(!loader.errorString().isEmpty());
    }

    void injectedRoot()
    {
        QTemporaryDir empty;
        QVPlugInLoader loader(empty.path());
        QObject stand;
        loader.inject(QStringLiteral("QVWebRenderer"), &stand);
        QCOMPARE(loader.root(QStringLiteral("QVWebRenderer")), &stand);
        loader.inject(QStringLiteral("QVWebRenderer"), nullptr);
        QVERIFY(!loader.root(QStringLiteral("QVWebRenderer")));
        // An empty folder is the application's own.
        loader.setFolder({});
        QCOMPARE(loader.modulePath(QStringLiteral("QVWebRenderer")),
                 QVPlugInLoader::builtInFolder() + QStringLiteral("/QVWebRenderer.so"));
    }
};

QTEST_GUILESS_MAIN(tst_QVPlugInLoader)
#include "tst_QVPlugInLoader.moc"
