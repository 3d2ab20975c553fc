#pragma once
// Sound plays one of the application's short sounds: "Complete" and the system-sound names
// ("Basso", "Blow", ... "Tink"), which here are the application's own WAV files in the main
// bundle. Playing does nothing when there is no audio device.
//
// Threading: main thread. Ownership: the caller's; destroying a playing sound stops it.

#include "PlatformWidgetsExport.h"

#include <QObject>
#include <QString>

#include <memory>

class QSoundEffect;

namespace platform {

class PLATFORMWIDGETS_EXPORT Sound : public QObject {
    Q_OBJECT

public:
    // The sound `name`, or null when the application has no sound of that name.
    static std::unique_ptr<Sound> named(const QString &name);
    ~Sound() override;

    QString name() const;
    // Starts playing from the beginning; false when it cannot be played here (no audio device).
    bool play();
    void stop();
    bool isPlaying() const;

private:
    explicit Sound(const QString &name);

    QString m_name;
    QSoundEffect *m_effect = nullptr; // a child, made at the first play() that has a device
};

} // namespace platform
