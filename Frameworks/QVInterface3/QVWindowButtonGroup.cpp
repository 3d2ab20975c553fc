/*
 * Keeps a shared count of pointer captures for each button group and tells observers when it
 * changes. Captures, releases and resets all go through setNumberOfCaptures(), which alone decides
 * whether anything is announced.
 */
#include "QVWindowButtonGroup.h"

#include "NotificationCenter.h"

#include <QHash>

const QString QVWindowButtonGroupDidUpdateRolloverStateNotification =
    QStringLiteral("QVWindowButtonGroupDidUpdateRolloverStateNotification");
const QString kQVWindowButtonGroupDefault = QStringLiteral("org.tandrel.QVInterface3.windowButtonGroup.default");

QVWindowButtonGroup::QVWindowButtonGroup(const QString &identifier)
    : m_identifier(identifier)
{
}

void QVWindowButtonGroup::setNumberOfCaptures(qint64 numberOfCaptures)
{
    // A release that arrives after a reset would take 0 to -1 and is ignored here. Repeated resets
    // also stay silent.
    if (numberOfCaptures < 0 || numberOfCaptures == m_numberOfCaptures)
        return;
    // Stored before announcing, so observers that read the count back see the new one.
    m_numberOfCaptures = numberOfCaptures;
    Q_EMIT numberOfCapturesChanged(m_numberOfCaptures);
    platform::NotificationCenter::defaultCenter().post(
        QVWindowButtonGroupDidUpdateRolloverStateNotification, this);
}

void QVWindowButtonGroup::didCaptureMousePointer()
{
    setNumberOfCaptures(m_numberOfCaptures + 1);
}

void QVWindowButtonGroup::didReleaseMousePointer()
{
    setNumberOfCaptures(m_numberOfCaptures - 1);
}

void QVWindowButtonGroup::resetMouseCaptures()
{
    setNumberOfCaptures(0);
}

QVWindowButtonGroup *QVWindowButtonGroup::groupWithIdentifier(const QString &identifier)
{
    // Groups are never destroyed: buttons of windows that close and open again find the
    // same group, and a button never outlives the group it points to.
    static QHash<QString, QVWindowButtonGroup *> registry;
    const QString key = identifier.isEmpty() ? kQVWindowButtonGroupDefault : identifier;
    // A reference to the map's slot, null for a new key, so the assignment below also registers
    // the group.
    QVWindowButtonGroup *&group = registry[key];
    if (!group)
        group = new QVWindowButtonGroup(key);
    return group;
}
