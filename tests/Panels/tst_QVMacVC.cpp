#include <QTest>
class tst_QVMacVC : public QObject { Q_OBJECT };
QTEST_MAIN(tst_QVMacVC)
#include "tst_QVMacVC.moc"
