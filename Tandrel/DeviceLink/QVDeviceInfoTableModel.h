#pragma once
// QVDeviceInfoTableModel: the five rows of a paired device's details, each a title and the
// record's value under its key:
//
//   "Name" name, "Type" model, "iOS" version, "Tandrel Touch" appVersion, "Identifier" ID
//
// Column 0 ("TITLES_COLUMN") holds the titles (looked up in "QVInterfaceString"), column 1
// ("VALUE_COLUMN") the values, as plain text. It shows the record it was last given
// (setRecord), which stays when the sidebar's selection moves on. Main thread.

#include <QAbstractTableModel>
#include <QVariantMap>

class QVDeviceInfoTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static inline const QString kTitlesColumn = QStringLiteral("TITLES_COLUMN");
    static inline const QString kValueColumn = QStringLiteral("VALUE_COLUMN");

    explicit QVDeviceInfoTableModel(QObject *parent = nullptr);
    ~QVDeviceInfoTableModel() override;

    QVariantMap record() const { return m_record; }
    // The record, and the table loaded anew.
    void setRecord(const QVariantMap &record);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Qt::UserRole of a column: its identifier.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariantMap m_record;
};
