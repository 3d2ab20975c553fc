#pragma once
// QVTouchListModel: the pairing window's sidebar as a two-level model: the groups shown
// ("Pending" first when it is there, then "Pair"), each with its items (pending devices, made
// from the services found, or paired devices' records). The window controller changes it only
// through the operations below, which keep the view told of every row that comes and goes.
//
// An item is a map: a pending item has "Name", "Type", "TDTID" and "Service" (which service it
// was made from); a paired item is the device's record ("ID", "name", "model", ...).
//
// The groups' arrays (children()) outlive the groups: a group taken away keeps the array it was
// last given (the window stores an empty one), and shows it again when it comes back.
//
// Rows, as the sidebar counts them with every group open: a group's name, then its items, then
// the next group's name. Roles: Qt::AccessibleTextRole gives each row's text for screen readers
// (the rows draw themselves, so there is no display text). Main thread.

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>

class QVTouchListModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static inline const QString kPending = QStringLiteral("Pending");
    static inline const QString kPair = QStringLiteral("Pair");

    explicit QVTouchListModel(QObject *parent = nullptr);
    ~QVTouchListModel() override;

    QStringList topLevelItems() const { return m_topLevelItems; }
    bool isShown(const QString &group) const { return m_topLevelItems.contains(group); }
    QList<QVariantMap> children(const QString &group) const { return m_children.value(group); }

    void insertGroup(const QString &group, int index);
    // Takes the group away and gives it `remaining` as its array.
    void removeGroup(const QString &group, const QList<QVariantMap> &remaining = {});
    // Inserts `items` at `index` upwards, in their order.
    void insertItems(const QString &group, int index, const QList<QVariantMap> &items);
    // Removes the items at `rows` (any order).
    void removeItems(const QString &group, QList<int> rows);
    void replaceItem(const QString &group, int row, const QVariantMap &item);
    // Gives the group `items` as its array, telling the view of every row that goes and comes.
    void setItems(const QString &group, const QList<QVariantMap> &items);

    QModelIndex groupIndex(const QString &group) const;
    QModelIndex itemIndex(const QString &group, int row) const;
    // The group of an item's index; empty for a group's own index.
    QString groupOf(const QModelIndex &index) const;
    QVariantMap itemAt(const QModelIndex &index) const;
    bool isGroup(const QModelIndex &index) const;

    // The sidebar's rows, every group open.
    int rowCountShown() const;
    QModelIndex indexAtRow(int row) const;
    int rowOfIndex(const QModelIndex &index) const;
    // The index of the item equal to `item` (pending items by their four values, records by all
    // of theirs); invalid when none is shown.
    QModelIndex find(const QVariantMap &item) const;

    static bool itemsEqual(const QVariantMap &a, const QVariantMap &b);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    static quintptr groupId(const QString &group);
    static QString groupNamed(quintptr id);

    QStringList m_topLevelItems;
    QHash<QString, QList<QVariantMap>> m_children;
};
