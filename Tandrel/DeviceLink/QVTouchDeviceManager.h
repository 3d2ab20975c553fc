#pragma once
// QVTouchDeviceManager is the registry of the companion devices paired in this run: the device
// records as the devices described themselves, kept in the JSON file "Devices" in the
// application's own data folder (QStandardPaths::AppDataLocation, for example
// ~/.local/share/Tandrel/Devices). The application clears it at every launch and when it quits,
// so a pairing lasts for one run.
//
// The file holds an array with one element, an object that maps each paired device's
// identifier to its record; the empty registry is an array holding one empty object. It is
// always written whole and atomically (a temporary file renamed over it), pretty-printed. A file
// whose content is not such an array counts as the empty registry.
//
// A record is the JSON object a device returned for its information, stored as it came; its
// "ID" (a non-empty text) is its key, and the keys the pairing window shows are "ID", "name",
// "model", "version" and "appVersion".
//
// The list is read from the file once, on first use (the file is made, holding the empty
// registry, when there is none), and afterwards kept in memory: clearAll() deletes the file
// only, and isPaired() answers from memory.
//
// Threading: main thread.

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QVTouchDeviceManager {
public:
    // The application's registry.
    static QVTouchDeviceManager &sharedManager();

    // A registry in `filePath`; empty: "Devices" in the application's data folder, worked out
    // anew at every use.
    explicit QVTouchDeviceManager(const QString &filePath = QString());

    QString filePath() const;

    // The list: an array whose first element is the map of identifier to record.
    QVariantList deviceList();
    // Stores the record under its "ID" (replacing one stored there) and saves; false when the
    // record has no "ID" text (nothing is stored) or the file could not be written (the list in
    // memory keeps the record).
    bool addDeviceToList(const QVariantMap &record);
    bool removeItemWithID(const QString &deviceIdentifier);
    // Writes the list to the file; false when it could not.
    bool save();
    // Deletes the file; no failure is reported.
    void clearAll();
    bool isPaired(const QString &deviceIdentifier);
    // The records of the map, in no fixed order.
    QList<QVariantMap> pairedDevices();

private:
    QVariantMap map();
    void setMap(const QVariantMap &map);

    QString m_filePath;
    std::optional<QVariantList> m_deviceList;
};
