/*
 * Presents one record as a fixed table of titles and values. The rows come from a constant list
 * that pairs each title with a record key, so setRecord() changes only the values, and data()
 * looks each one up when a view asks.
 */
#include "QVDeviceInfoTableModel.h"

#include "Strings.h"

#include <QColor>
#include <QFont>

namespace {

struct Row {
    const char *title;
    const char *key;
};

// The order here is the order on screen, and rowCount() follows the length of the list. Row 3, for
// example, shows the title "Tandrel Touch" and the record's "appVersion".
constexpr Row kRows[] = {
    {"Name", "name"}, {"Type", "model"}, {"iOS", "version"}, {"Tandrel Touch", "appVersion"}, {"Identifier", "ID"},
};

} // namespace

QVDeviceInfoTableModel::QVDeviceInfoTableModel(QObject *parent) : QAbstractTableModel(parent) {}

QVDeviceInfoTableModel::~QVDeviceInfoTableModel() = default;

void QVDeviceInfoTableModel::setRecord(const QVariantMap &record)
{
    // The reset makes attached views drop what they hold and read every cell again.
    beginResetModel();
    m_record = record;
    endResetModel();
}

int QVDeviceInfoTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(std::size(kRows));
}

int QVDeviceInfoTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant QVDeviceInfoTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const Row &row = kRows[index.row()];
    const bool title = index.column() == 0;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (title)
            return platform::localizedString("QVInterfaceString", QLatin1String(row.title));
        // Whatever the device put there, shown as text (a number as its digits).
        return m_record.value(QLatin1String(row.key)).toString();
    case Qt::ForegroundRole:
        return title ? QColor(150, 150, 156) : QColor(242, 242, 242);
    case Qt::TextAlignmentRole:
        return int((title ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant QVDeviceInfoTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The identifiers are served under Qt::UserRole only; other roles fall through to the base
    // class.
    if (orientation == Qt::Horizontal && role == Qt::UserRole)
        return section == 0 ? kTitlesColumn : kValueColumn;
    return QAbstractTableModel::headerData(section, orientation, role);
}
