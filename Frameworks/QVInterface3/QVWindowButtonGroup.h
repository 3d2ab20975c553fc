#pragma once
// QVWindowButtonGroup: the buttons of one title bar (close, minimise, zoom) that show their
// rollover image together while the pointer is over any one of them.
//
// A group counts how many of its buttons have the pointer inside them ("captures"). Every
// change of the count is posted as QVWindowButtonGroupDidUpdateRolloverStateNotification on
// platform::NotificationCenter::defaultCenter() with the group as the object and no user info,
// and emitted as numberOfCapturesChanged(); every button of the group then updates its image.
//
// Groups are found by identifier in a process-wide registry (groupWithIdentifier) and live
// until the process ends: nothing removes them, so a button may hold a plain pointer.
// Threading: main thread only (the registry has no lock).

#include "QVInterface3Export.h"

#include <QObject>
#include <QString>

// The name of the notification a group posts when its capture count changes.
QVINTERFACE3_EXPORT extern const QString QVWindowButtonGroupDidUpdateRolloverStateNotification;
// The group of buttons created without an identifier.
QVINTERFACE3_EXPORT extern const QString kQVWindowButtonGroupDefault;

class QVINTERFACE3_EXPORT QVWindowButtonGroup : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString identifier READ identifier CONSTANT)
    Q_PROPERTY(qint64 numberOfCaptures READ numberOfCaptures WRITE setNumberOfCaptures NOTIFY
                   numberOfCapturesChanged)

public:
    // Use groupWithIdentifier(); a group made directly is not in the registry.
    explicit QVWindowButtonGroup(const QString &identifier);

    // Ignores a negative value and the current value; otherwise stores the value and posts
    // the rollover notification.
    void setNumberOfCaptures(qint64 numberOfCaptures);
    void didCaptureMousePointer();  // count + 1
    void didReleaseMousePointer();  // count - 1; never goes below 0
    bool shouldDisplayRollOver() const { return m_numberOfCaptures > 0; }
    void resetMouseCaptures();      // count 0

    QString identifier() const { return m_identifier; }
    qint64 numberOfCaptures() const { return m_numberOfCaptures; }

    // The registry's group for `identifier` (empty: kQVWindowButtonGroupDefault), made on the
    // first request. Never null; the registry owns it.
    static QVWindowButtonGroup *groupWithIdentifier(const QString &identifier = QString());

Q_SIGNALS:
    void numberOfCapturesChanged(qint64 numberOfCaptures);

private:
    const QString m_identifier;
    qint64 m_numberOfCaptures = 0;
};
