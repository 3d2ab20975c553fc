#include "QVTouchDeviceManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcDeviceRegistry, "tandrel.devicelink.registry")

namespace {

const QString kFileName = QStringLiteral("Devices");
const QString kIDKey = QStringLiteral("ID");
// Far more than any registry of one run; a file beyond it is not read.
constexpr qint64 kMaximumFileSize = 64 * 1024 * 1024;

QVariantList emptyRegistry()
{
    return QVariantList{QVariantMap()};
}

bool writeFile(const QString &path, const QVariantList &list)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonArray::fromVariantList(list)).toJson(QJsonDocument::Indented));
    return file.commit();
}

} // namespace

QVTouchDeviceManager &QVTouchDeviceManager::sharedManager()
{
    static QVTouchDeviceManager shared;
    return shared;
}

QVTouchDeviceManager::QVTouchDeviceManager(const QString &filePath) : m_filePath(filePath) {}

QString QVTouchDeviceManager::filePath() const
{
    if (!m_filePath.isEmpty())
        return m_filePath;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(kFileName);
}

QVariantList QVTouchDeviceManager::deviceList()
{
    if (m_deviceList)
        return *m_deviceList;
    const QString path = filePath();
    if (!QFileInfo::exists(path) && !writeFile(path, emptyRegistry()))
        qCWarning(lcDeviceRegistry) << "cannot write" << path;

    QVariantList list = emptyRegistry();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaximumFileSize) {
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (document.isArray() && !document.array().isEmpty() && document.array().first().isObject())
            list = document.array().toVariantList();
        else
            qCWarning(lcDeviceRegistry) << path << "holds no registry; starting empty";
    }
    m_deviceList = list;
    return list;
}

QVariantMap QVTouchDeviceManager::map()
{
    return deviceList().value(0).toMap();
}

void QVTouchDeviceManager::setMap(const QVariantMap &newMap)
{
    m_deviceList = QVariantList{newMap};
}

bool QVTouchDeviceManager::addDeviceToList(const QVariantMap &record)
{
    const QVariant identifier = record.value(kIDKey);
    if (identifier.typeId() != QMetaType::QString || identifier.toString().isEmpty())
        return false;
    QVariantMap devices = map();
    devices.insert(identifier.toString(), record);
    setMap(devices);
    return save();
}

bool QVTouchDeviceManager::removeItemWithID(const QString &deviceIdentifier)
{
    QVariantMap devices = map();
    devices.remove(deviceIdentifier);
    setMap(devices);
    return save();
}

bool QVTouchDeviceManager::save()
{
    const bool written = writeFile(filePath(), deviceList());
    if (!written)
        qCWarning(lcDeviceRegistry) << "cannot write" << filePath();
    return written;
}

void QVTouchDeviceManager::clearAll()
{
    QFile::remove(filePath());
}

bool QVTouchDeviceManager::isPaired(const QString &deviceIdentifier)
{
    return map().contains(deviceIdentifier);
}

QList<QVariantMap> QVTouchDeviceManager::pairedDevices()
{
    QList<QVariantMap> records;
    const QVariantMap devices = map();
    for (const QVariant &record : devices)
        records.append(record.toMap());
    return records;
}
