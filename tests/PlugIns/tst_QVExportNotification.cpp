// The export notification's content: the strings table's texts (the key itself without an
// entry), the item's name in the text's placeholder, the action and the user info the
// application reveals the files by. Delivery over the bus is covered by tst_QVMacExports.

#include "QVExportNotification.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

namespace {

// A translation of the plug-ins' strings table, as the application's .qm files would give.
class Translations : public QTranslator {
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QVInterfaceString") != 0)
            return {};
        if (qstrcmp(source, "Exporting was successful") == 0)
            return QStringLiteral("%@ ist fertig");
        if (qstrcmp(source, "Show") == 0)
            return QStringLiteral("Zeigen");
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class tst_QVExportNotification : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutTranslation()
    {
        const auto n = QVExportNotification::make(QStringLiteral("/tmp/out/Icon.icns"), QStringLiteral("Icon.icns"));
        QCOMPARE(n.title, QStringLiteral("Export Successful"));
        QCOMPARE(n.informativeText, QStringLiteral("Exporting was successful"));
        QVERIFY(n.hasActionButton);
        QCOMPARE(n.actionButtonTitle, QStringLiteral("Show"));
        QVERIFY(n.soundName.isEmpty());
        QCOMPARE(n.userInfo.value(QStringLiteral("urls")).toString(), QStringLiteral("/tmp/out/Icon.icns"));
        QCOMPARE(n.userInfo.value(QStringLiteral("type")).toString(), QStringLiteral("generalicon"));
        QCOMPARE(n.userInfo.size(), 2);
    }

    void withTranslation()
    {
        Translations translations;
        QVERIFY(QCoreApplication::installTranslator(&translations));
        const auto n = QVExportNotification::make(QStringLiteral("/tmp/out/A.iconset"), QStringLiteral("A.iconset"));
        QCoreApplication::removeTranslator(&translations);
        QCOMPARE(n.informativeText, QStringLiteral("A.iconset ist fertig"));
        QCOMPARE(n.actionButtonTitle, QStringLiteral("Zeigen"));
        QCOMPARE(n.title, QStringLiteral("Export Successful")); // no entry: the key
    }
};

QTEST_GUILESS_MAIN(tst_QVExportNotification)
#include "tst_QVExportNotification.moc"
