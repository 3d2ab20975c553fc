#pragma once
// platform::Defaults: the user's preferences, one INI file per user
// ($XDG_CONFIG_HOME/Tandrel/Tandrel.conf), plus a registration domain of fallback values that
// lives only in memory.
//
// Lookup order for a key: the value stored in the file (the persistent domain), else the
// registered value, else nothing (an invalid QVariant from objectForKey, the type's zero from the
// typed getters).
//
// Types. The INI format keeps only text for scalars, so Defaults writes booleans, integers and
// doubles in one canonical spelling ("true", "42", "1.5", "2.0") and reads that spelling back as
// the type (bool, qint64, double). A string stored with setString that happens to be spelled
// exactly like that comes back from objectForKey as the number or bool as well, unless a string
// is registered for the key; stringForKey always returns the text as stored. Lists read back
// with their elements decoded the same way; maps and other Qt types keep their exact types.
// When a stored value cannot be read as the type of the registered value ("abc" where an
// integer is registered, garbage in the file), the registered value is used.
//
// Ownership and threads: standard() is one object for the whole process (the libraries and
// plug-ins loaded into it share it and its registered values); it is never destroyed before
// exit. Every getter and setter may be called from any thread. valueChanged is emitted on the
// thread that changed the value; receivers on the main thread get it queued as usual.
//
// Writing: a change is in memory at once and reaches the file on the next turn of the main
// event loop (many changes in a row make one write), at synchronize(), and when the application
// object is destroyed.

#include "PlatformCoreExport.h"

#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

class PLATFORMCORE_EXPORT Defaults : public QObject {
    Q_OBJECT
public:
    // A defaults object over the INI file at storePath, with its own registration domain.
    // Mostly for tests; the application uses standard().
    explicit Defaults(const QString &storePath, QObject *parent = nullptr);
    ~Defaults() override;

    // The process-wide object over $XDG_CONFIG_HOME/Tandrel/Tandrel.conf. Created on first
    // use (thread-safe) and owned by the library; lives on the application's main thread.
    static Defaults &standard();

    // Points standard() at another file (keeping its registered values), so tests never touch
    // the user's preferences and do not share state with each other. Main thread only.
    static void setStorePathForTesting(const QString &storePath);

    // Where the persistent domain is kept.
    QString storePath() const;

    // Merges values into the registration domain (a later registration of a key wins).
    // Never written to disk.
    void registerDefaults(const QVariantMap &defaults);

    // Every key that has a value: the stored ones, then the registered ones not stored, each once.
    QStringList allKeys() const;

    QVariant objectForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;

    // Stores a value in the persistent domain. An invalid QVariant removes the key.
    void setObject(const QVariant &value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setBool(bool value, const QString &key);
    void setDouble(double value, const QString &key);
    void setString(const QString &value, const QString &key);
    void removeObjectForKey(const QString &key);

    // Removes every stored key of the application (the registered values stay), emitting
    // valueChanged for each key that was stored.
    void removePersistentDomain();

    // Writes what is not yet written and reads what another process changed. False once
    // reading or writing the file has failed (the values in memory stay usable either way).
    bool synchronize();

Q_SIGNALS:
    void valueChanged(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openStore();
    QSettings::Status flushStore(); // with m_mutex held
    QVariant storedValue(const QString &key, bool *present) const;
    QVariant registeredValue(const QString &key) const;
    QVariant typedValue(const QString &key, int typeId) const;
    void writeValue(const QString &key, const QVariant &encoded);

    mutable QMutex m_mutex;
    QString m_path;
    QSettings *m_store = nullptr; // a child; every use holds m_mutex
    QVariantMap m_registered;
    bool m_warned = false;
};

} // namespace platform
