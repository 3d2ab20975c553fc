#pragma once
// QVServiceFunctions: the small application-wide services that several windows lean on.
//
// Threading: main thread.

#include <QString>
#include <QStringList>

class QVServiceFunctions {
public:
    // The name of the completion sound chosen in the preferences (kQVSoundSettings 1 "Complete",
    // 2 "Basso" ... 15 "Tink"); empty for any other value, which means no sound.
    static QString defaultExportSound();
    // The names of the completion sounds, in the order of their values from 1.
    static QStringList exportSoundNames();
    // This installation's identity for the device link: made on first use (upper-case
    // 8-4-4-4-12), stored under kQVTandrelUUID and returned unchanged afterwards.
    static QString UUID();

private:
    QVServiceFunctions() = delete;
};
