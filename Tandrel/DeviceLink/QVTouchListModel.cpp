/*
 * Keeps a two-level tree, group names on top and their item maps below, and serves it to Qt views.
 * The shown groups are in one list and the items in a hash by group, so a group can hold items
 * while it is not shown. The methods that change items announce rows only for a shown group and
 * edit a hidden one silently. An index carries its level and group in its internal id, which
 * parent() and itemAt() read back. Further methods turn indexes into flat sidebar rows and back.
 */
#include "QVTouchListModel.h"

#include "Strings.h"

#include <algorithm>

QVTouchListModel::QVTouchListModel(QObject *parent) : QAbstractItemModel(parent) {}

QVTouchListModel::~QVTouchListModel() = default;

// Internal ids: 0 marks a group's own row, 1 an item under "Pending", 2 an item under "Pair". Zero
// must stay out of this result, or items would be taken for groups.
quintptr QVTouchListModel::groupId(const QString &group)
{
    return group == kPending ? 1 : 2;
}

QString QVTouchListModel::groupNamed(quintptr id)
{
    return id == 1 ? kPending : kPair;
}

bool QVTouchListModel::itemsEqual(const QVariantMap &a, const QVariantMap &b)
{
    // One map with a "Service" is enough to compare by the four keys. A record lacks that value,
    // so a pending item that has one never equals it.
    if (a.contains(QStringLiteral("Service")) || b.contains(QStringLiteral("Service"))) {
        for (const char *key : {"Name", "Type", "TDTID", "Service"}) {
            if (a.value(QLatin1String(key)) != b.value(QLatin1String(key)))
                return false;
        }
        return true;
    }
    return a == b;
}

void QVTouchListModel::insertGroup(const QString &group, int index)
{
    if (isShown(group))
        return;
    index = qBound(0, index, int(m_topLevelItems.size()));
    // Only the group's own row is announced. Items it already holds come with it, and a listener
    // has to ask rowCount() for them.
    beginInsertRows(QModelIndex(), index, index);
    m_topLevelItems.insert(index, group);
    endInsertRows();
}

void QVTouchListModel::removeGroup(const QString &group, const QList<QVariantMap> &remaining)
{
    const int index = int(m_topLevelItems.indexOf(group));
    // A group that is not shown still gets its new array, but no rows are announced.
    if (index < 0) {
        m_children.insert(group, remaining);
        return;
    }
    beginRemoveRows(QModelIndex(), index, index);
    m_topLevelItems.removeAt(index);
    m_children.insert(group, remaining);
    endRemoveRows();
}

void QVTouchListModel::insertItems(const QString &group, int index, const QList<QVariantMap> &items)
{
    if (items.isEmpty())
        return;
    QList<QVariantMap> &array = m_children[group];
    // Clamped before the rows are announced, so the announcement and the insertion agree. Two
    // items put at 1 are announced as rows 1 to 2.
    index = qBound(0, index, int(array.size()));
    const bool shown = isShown(group);
    if (shown)
        beginInsertRows(groupIndex(group), index, index + int(items.size()) - 1);
    for (int i = 0; i < items.size(); ++i)
        array.insert(index + i, items.at(i));
    if (shown)
        endInsertRows();
}

void QVTouchListModel::removeItems(const QString &group, QList<int> rows)
{
    // Highest row first, so a removal does not shift the rows still to go: {0, 2, 2} becomes 2,
    // then 0. Duplicates are dropped, since a second pass over row 2 would remove its neighbour.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<QVariantMap> &array = m_children[group];
    const bool shown = isShown(group);
    for (int row : std::as_const(rows)) {
        if (row < 0 || row >= array.size())
            continue;
        if (shown)
            beginRemoveRows(groupIndex(group), row, row);
        array.removeAt(row);
        if (shown)
            endRemoveRows();
    }
}

void QVTouchListModel::replaceItem(const QString &group, int row, const QVariantMap &item)
{
    QList<QVariantMap> &array = m_children[group];
    if (row < 0 || row >= array.size())
        return;
    array[row] = item;
    if (isShown(group)) {
        const QModelIndex changed = itemIndex(group, row);
        Q_EMIT dataChanged(changed, changed);
    }
}

void QVTouchListModel::setItems(const QString &group, const QList<QVariantMap> &items)
{
    // Nothing is announced for a hidden group: an invalid parent index means the top level to Qt,
    // so the view would count the items as groups.
    if (!isShown(group)) {
        m_children.insert(group, items);
        return;
    }
    const int existing = int(m_children.value(group).size());
    if (existing > 0) {
        beginRemoveRows(groupIndex(group), 0, existing - 1);
        m_children[group].clear();
        endRemoveRows();
    }
    m_children[group].clear();
    insertItems(group, 0, items);
}

QModelIndex QVTouchListModel::groupIndex(const QString &group) const
{
    const int row = int(m_topLevelItems.indexOf(group));
    return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(0));
}

QModelIndex QVTouchListModel::itemIndex(const QString &group, int row) const
{
    if (!isShown(group) || row < 0 || row >= m_children.value(group).size())
        return QModelIndex();
    return createIndex(row, 0, groupId(group));
}

QString QVTouchListModel::groupOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() == 0)
        return QString();
    return groupNamed(index.internalId());
}

QVariantMap QVTouchListModel::itemAt(const QModelIndex &index) const
{
    const QString group = groupOf(index);
    if (group.isEmpty())
        return {};
    // value() yields an empty map for a row past the end.
    return m_children.value(group).value(index.row());
}

bool QVTouchListModel::isGroup(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.internalId() == 0;
}

int QVTouchListModel::rowCountShown() const
{
    int rows = 0;
    for (const QString &group : m_topLevelItems)
        rows += 1 + int(m_children.value(group).size());
    return rows;
}

QModelIndex QVTouchListModel::indexAtRow(int row) const
{
    // Walks the groups, taking each heading and its items off `row`. With two pending items and
    // one paired, row 4 becomes 3 after the first heading and 1 after its items; the second
    // heading leaves 0, the paired item.
    for (const QString &group : m_topLevelItems) {
        if (row == 0)
            return groupIndex(group);
        --row;
        const int items = int(m_children.value(group).size());
        if (row < items)
            return itemIndex(group, row);
        row -= items;
    }
    return QModelIndex();
}

int QVTouchListModel::rowOfIndex(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    int row = 0;
    const QString group = isGroup(index) ? m_topLevelItems.value(index.row()) : groupOf(index);
    for (const QString &shown : m_topLevelItems) {
        // The reverse of indexAtRow(): with two pending items, the first paired one is at 3 + 1 +
        // 0 = 4.
        if (shown == group)
            return isGroup(index) ? row : row + 1 + index.row();
        row += 1 + int(m_children.value(shown).size());
    }
    return -1;
}

QModelIndex QVTouchListModel::find(const QVariantMap &item) const
{
    for (const QString &group : m_topLevelItems) {
        const QList<QVariantMap> items = m_children.value(group);
        for (int row = 0; row < items.size(); ++row) {
            if (itemsEqual(items.at(row), item))
                return itemIndex(group, row);
        }
    }
    return QModelIndex();
}

QModelIndex QVTouchListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < m_topLevelItems.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // Items have no children, so the tree ends at the second level.
    if (!isGroup(parent))
        return QModelIndex();
    return itemIndex(m_topLevelItems.value(parent.row()), row);
}

QModelIndex QVTouchListModel::parent(const QModelIndex &child) const
{
    const QString group = groupOf(child);
    // The group's row is looked up anew, so an item's parent stays right when "Pending" comes or
    // goes above "Pair".
    return group.isEmpty() ? QModelIndex() : groupIndex(group);
}

int QVTouchListModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_topLevelItems.size());
    if (isGroup(parent))
        return int(m_children.value(m_topLevelItems.value(parent.row())).size());
    return 0;
}

int QVTouchListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant QVTouchListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::AccessibleTextRole || !index.isValid())
        return QVariant();
    if (isGroup(index))
        return platform::localizedString("QVInterfaceString", m_topLevelItems.value(index.row()));
    const QVariantMap item = itemAt(index);
    if (groupOf(index) == kPending)
        return QStringLiteral("%1, %2").arg(item.value(QStringLiteral("Name")).toString(),
                                            item.value(QStringLiteral("Type")).toString());
    return QStringLiteral("%1, %2").arg(item.value(QStringLiteral("name")).toString(),
                                        item.value(QStringLiteral("model")).toString());
}

Qt::ItemFlags QVTouchListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Group names are never selected.
    if (isGroup(index))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
