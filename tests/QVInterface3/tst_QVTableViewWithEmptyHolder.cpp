#include "QVTableViewWithEmptyHolder.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Rows of one column; setRowsQuietly() changes the count without telling the views, as a data
// source does before it asks its table to reload.
class RowsModel : public QAbstractTableModel {
public:
    explicit RowsModel(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Row %1").arg(index.row())) : QVariant();
    }
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override
    {
        if (parent.isValid() || count <= 0 || row < 0 || row + count > m_rows)
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        m_rows -= count;
        endRemoveRows();
        return true;
    }
    void insertAtEnd()
    {
        beginInsertRows({}, m_rows, m_rows);
        ++m_rows;
        endInsertRows();
    }
    void setRowsQuietly(int rows) { m_rows = rows; }

private:
    int m_rows;
};

// Answers shouldSelectRow (yes, except for the rows it vetoes) and notes the rows asked about.
class SelectionDelegate : public QVTableViewDelegate {
public:
    bool respondsTo(Method) const override { return answers; }
    bool shouldSelectRow(QVTableViewWithEmptyHolder *, int row) override
    {
        asked << row;
        return !vetoed.contains(row);
    }
    bool answers = true;
    QList<int> vetoed;
    QList<int> asked;
};

// A table whose coverage the test decides.
class CoveredTable : public QVTableViewWithEmptyHolder {
public:
    bool isObscured() const override { return covered; }
    bool covered = false;
};

// A shown window 200 x 150 holding the table with rows 20 points high, whole rows selected.
template <typename Table = QVTableViewWithEmptyHolder> struct TableFixture {
    explicit TableFixture(int rows) : model(rows)
    {
        table = new Table;
        table->setParent(&window);
        table->setGeometry(0, 0, 200, 150);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->setDefaultSectionSize(20);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setModel(&model);
        window.resize(200, 150);
        window.show();
    }
    QPoint rowCentre(int row) const { return QPoint(100, 20 * row + 10); }
    void click(int row) { QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(row)); }

    QWidget window;
    RowsModel model;
    Table *table;
};

} // namespace

class tst_QVTableViewWithEmptyHolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placeholderFollowsTheRows();
    void placeholderAfterTheRemovalAnimation_data();
    void placeholderAfterTheRemovalAnimation();
    void destroyedPlaceholder();
    void toggleSelection();
    void toggleNeedsTheDelegate();
    void coverageRule_data();
    void coverageRule();
    void clicksThroughCoveredWindows();
};

// Shown over the whole viewport while there are no rows, hidden while there are.
void tst_QVTableViewWithEmptyHolder::placeholderFollowsTheRows()
{
    TableFixture f(0);
    auto *placeholder = new QLabel(QStringLiteral("No attachments"));
    f.table->setEmptyPlaceholder(placeholder);
    QCOMPARE(placeholder->parentWidget(), f.table->viewport());
    QVERIFY(placeholder->isVisible());
    QCOMPARE(placeholder->geometry(), f.table->viewport()->rect());
    f.table->resize(180, 120);
    QCOMPARE(placeholder->geometry(), f.table->viewport()->rect());

    f.model.insertAtEnd();
    QVERIFY(!placeholder->isVisible());
    // A data change the table is not told about shows at the reload.
    f.model.setRowsQuietly(0);
    QVERIFY(!placeholder->isVisible());
    f.table->reloadData();
    QVERIFY(placeholder->isVisible());
    f.model.setRowsQuietly(3);
    f.table->reloadData();
    QVERIFY(!placeholder->isVisible());
    // Removed by the model itself: at once.
    f.model.removeRows(0, 3);
    QVERIFY(placeholder->isVisible());
}

void tst_QVTableViewWithEmptyHolder::placeholderAfterTheRemovalAnimation_data()
{
    QTest::addColumn<bool>("fade");
    QTest::newRow("fade") << true;
    QTest::newRow("no animation") << false;
}

// Removing the last rows shows the placeholder when the removal's animation has ended.
void tst_QVTableViewWithEmptyHolder::placeholderAfterTheRemovalAnimation()
{
    QFETCH(bool, fade);
    using Animation = QVTableViewWithEmptyHolder::RowAnimation;
    TableFixture f(3);
    auto *placeholder = new QLabel(QStringLiteral("Empty"));
    f.table->setEmptyPlaceholder(placeholder);
    QVERIFY(!placeholder->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    f.table->removeRowsAtIndexes({1}, fade ? Animation::Fade : Animation::None);
    QCOMPARE(f.table->numberOfRows(), 2);
    QTRY_VERIFY(!f.table->viewport()->findChild<QLabel *>(QStringLiteral("removedRows")));
    QVERIFY(!placeholder->isVisible());

    QElapsedTimer clock;
    clock.start();
    f.table->removeRowsAtIndexes({1, 0, 7}, fade ? Animation::Fade : Animation::None);
    QCOMPARE(f.table->numberOfRows(), 0);
    QCOMPARE(bool(f.table->viewport()->findChild<QLabel *>(QStringLiteral("removedRows"))), fade);
    QVERIFY(!placeholder->isVisible());
    QCoreApplication::processEvents();
    if (fade) {
        QTest::qWait(100);
        QVERIFY(!placeholder->isVisible());
    }
    QTRY_VERIFY_WITH_TIMEOUT(placeholder->isVisible(), 3000);
    if (fade)
        QVERIFY(clock.elapsed() >= 200); // the animation runs a quarter of a second
    QTRY_VERIFY(!f.table->viewport()->findChild<QLabel *>(QStringLiteral("removedRows")));
}

// A placeholder that was destroyed is gone: an empty table shows nothing in its place.
void tst_QVTableViewWithEmptyHolder::destroyedPlaceholder()
{
    TableFixture f(1);
    auto *placeholder = new QLabel(QStringLiteral("Empty"));
    f.table->setEmptyPlaceholder(placeholder);
    delete placeholder;
    QVERIFY(!f.table->emptyPlaceholder());
    f.table->removeRowsAtIndexes({0}, QVTableViewWithEmptyHolder::RowAnimation::Fade);
    f.table->reloadData();
    QTest::qWait(350);
    QVERIFY(!f.table->grab().isNull());
    f.table->setEmptyPlaceholder(nullptr);
}

// A click adds or removes one row and leaves the others; one change of the selection per click.
void tst_QVTableViewWithEmptyHolder::toggleSelection()
{
    TableFixture f(4);
    SelectionDelegate delegate;
    f.table->setDelegate(&delegate);
    f.table->setProperty("isCustomMouseDown", true); // as a form sets it
    f.table->selectRow(0);
    f.table->selectionModel()->select(f.model.index(2, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(f.table->selectedRowIndexes(), (QList<int>{0, 2}));
    QSignalSpy changes(f.table->selectionModel(), &QItemSelectionModel::selectionChanged);

    f.click(2);
    QCOMPARE(f.table->selectedRowIndexes(), QList<int>{0});
    QCOMPARE(changes.count(), 1);
    f.click(3);
    QCOMPARE(f.table->selectedRowIndexes(), (QList<int>{0, 3}));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(delegate.asked, (QList<int>{2, 3}));

    // The delegate's veto; a click below the rows; a drag across rows.
    delegate.vetoed = {1};
    f.click(1);
    QCOMPARE(delegate.asked.last(), 1);
    QTest::mouseClick(f.table->viewport(), Qt::LeftButton, {}, QPoint(100, 120));
    QTest::mousePress(f.table->viewport(), Qt::LeftButton, {}, f.rowCentre(1));
    QTest::mouseMove(f.table->viewport(), f.rowCentre(2));
    QTest::mouseRelease(f.table->viewport(), Qt::LeftButton, {}, f.rowCentre(2));
    QCOMPARE(f.table->selectedRowIndexes(), (QList<int>{0, 3}));
    QCOMPARE(changes.count(), 2);

    // The last selected row can go too.
    f.click(0);
    f.click(3);
    QVERIFY(f.table->selectedRowIndexes().isEmpty());
    QCOMPARE(changes.count(), 4);

    // Without the mode a click selects the one row, as Qt's tables do.
    f.table->setIsCustomMouseDown(false);
    f.table->selectRow(0);
    f.click(2);
    QCOMPARE(f.table->selectedRowIndexes(), QList<int>{2});
}

// Without a delegate, or with one that does not answer, a click toggles nothing.
void tst_QVTableViewWithEmptyHolder::toggleNeedsTheDelegate()
{
    TableFixture f(3);
    f.table->setIsCustomMouseDown(true);
    f.table->selectRow(1);
    QSignalSpy changes(f.table->selectionModel(), &QItemSelectionModel::selectionChanged);
    f.click(0);
    f.click(1);
    SelectionDelegate mute;
    mute.answers = false;
    f.table->setDelegate(&mute);
    f.click(0);
    QVERIFY(mute.asked.isEmpty());
    QCOMPARE(f.table->selectedRowIndexes(), QList<int>{1});
    QCOMPARE(changes.count(), 0);
}

void tst_QVTableViewWithEmptyHolder::coverageRule_data()
{
    // The own window is number 1 at (0, 0, 100, 100) unless `own` says otherwise.
    QTest::addColumn<QList<QRect>>("others"); // front first
    QTest::addColumn<QList<bool>>("docks");
    QTest::addColumn<QRect>("own");
    QTest::addColumn<bool>("obscured");
    const QRect own(0, 0, 100, 100);
    QTest::newRow("nothing in front") << QList<QRect>{} << QList<bool>{} << own << false;
    QTest::newRow("30 %") << QList<QRect>{{0, 0, 30, 100}} << QList<bool>{false} << own << false;
    QTest::newRow("31 %") << QList<QRect>{{0, 0, 31, 100}} << QList<bool>{false} << own << true;
    QTest::newRow("31 %, partly off the window")
        << QList<QRect>{{69, -50, 100, 300}} << QList<bool>{false} << own << true;
    QTest::newRow("a dock over all of it") << QList<QRect>{{0, 0, 100, 100}} << QList<bool>{true}
                                           << own << false;
    QTest::newRow("a dock and 25 %") << QList<QRect>{{0, 0, 100, 100}, {0, 0, 25, 100}}
                                     << QList<bool>{true, false} << own << false;
    // Overlapping windows each count: 2 x 20 % over the same area.
    QTest::newRow("overlaps add up") << QList<QRect>{{0, 0, 20, 100}, {0, 0, 20, 100}}
                                     << QList<bool>{false, false} << own << true;
    QTest::newRow("beside the window") << QList<QRect>{{100, 0, 100, 100}} << QList<bool>{false}
                                       << own << false;
    QTest::newRow("a window without area") << QList<QRect>{{0, 0, 50, 50}} << QList<bool>{false}
                                           << QRect(0, 0, 0, 100) << false;
    QTest::newRow("own window not listed") << QList<QRect>{{0, 0, 100, 100}} << QList<bool>{false}
                                           << QRect() << false;
}

// More than 30 % of the window covered by others, the desktop's own windows not counting.
void tst_QVTableViewWithEmptyHolder::coverageRule()
{
    QFETCH(QList<QRect>, others);
    QFETCH(QList<bool>, docks);
    QFETCH(QRect, own);
    QFETCH(bool, obscured);
    QList<platform::StackedWindow> windows;
    for (qsizetype i = 0; i < others.size(); ++i)
        windows.append({quint64(10 + i), others[i], docks[i]});
    if (!own.isNull())
        windows.append({1, own, false});
    QCOMPARE(QVTableViewWithEmptyHolder::isObscured(windows, 1), obscured);
}

// A covered table in an inactive window drops clicks; the active window's table takes them,
// covered or not; where the desktop cannot tell (offscreen), nothing counts as covered.
void tst_QVTableViewWithEmptyHolder::clicksThroughCoveredWindows()
{
    TableFixture<CoveredTable> f(3);
    QWidget other;
    other.resize(50, 50);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(QApplication::activeWindow() != &f.window);

    f.table->covered = true;
    QVERIFY(!f.table->acceptsMouse());
    f.click(1);
    QTest::mouseDClick(f.table->viewport(), Qt::LeftButton, {}, f.rowCentre(2));
    QVERIFY(f.table->selectedRowIndexes().isEmpty());
    f.table->covered = false;
    f.click(1);
    QCOMPARE(f.table->selectedRowIndexes(), QList<int>{1});

    f.table->covered = true;
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QVERIFY(f.table->acceptsMouse());
    f.click(2);
    QCOMPARE(f.table->selectedRowIndexes(), QList<int>{2});

    QVTableViewWithEmptyHolder plain;
    plain.show();
    QVERIFY(!platform::windowsInFrontOf(&plain));
    QVERIFY(!plain.isObscured());
}

QTEST_MAIN(tst_QVTableViewWithEmptyHolder)
#include "tst_QVTableViewWithEmptyHolder.moc"
