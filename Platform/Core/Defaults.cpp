/*
 * Stores settings by key in an INI file through QSettings, over a set of registered fallback
 * values held in memory. Setters turn scalars into one canonical text form, and writeValue stores
 * it and announces the key. Getters fetch the stored value, coerce it to the wanted type, then
 * fall back to the registered value and at last to a zero value. One mutex guards the store, its
 * path, the registered values and the warning flag; signals are emitted after it is released.
 */
#include "Defaults.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <cmath>

Q_LOGGING_CATEGORY(lcDefaults, "tandrel.platform.defaults")

namespace platform {

namespace {

// Character types count as integers, so they are spelled as numbers and not as letters.
bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

bool isListType(int typeId)
{
    return typeId == QMetaType::QVariantList || typeId == QMetaType::QStringList;
}

// Doubles always carry a point or an exponent, so 2.0 does not read back as the integer 2.
QString spellDouble(double value)
{
    // The shortest form that reads back as the same double: 0.1 gives "0.1" and 2.0 gives "2",
    // which then becomes "2.0". 1e20 gives "1e+20" and stays as it is.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n')) // nan, inf
        text += QStringLiteral(".0");
    return text;
}

// The canonical spelling of a scalar, as written to the file.
QString spellScalar(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Unsigned 64-bit values need their own branch, since those above 9223372036854775807 do not
    // fit the signed conversion below.
    if (type == QMetaType::ULongLong || type == QMetaType::ULong)
        return QString::number(value.toULongLong());
    if (isIntegerType(type))
        return QString::number(value.toLongLong());
    return spellDouble(value.toDouble());
}

// Turns scalars into text, also inside lists at any depth. Strings, maps and other types pass
// through unchanged.
QVariant encode(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::Bool || isIntegerType(type) || isFloatType(type))
        return spellScalar(value);
    if (isListType(type)) {
        // Always a QVariantList: Qt writes a one-element string list as a bare string, which
        // would read back as a string rather than a list.
        QVariantList out;
        for (const QVariant &element : value.toList())
            out.append(encode(element));
        return out;
    }
    return value;
}

// Reads text back as the scalar it spells, when it is exactly the canonical spelling.
QVariant decodeText(const QString &text)
{
    // A number counts if spelling it again gives the same text: "7" becomes an integer and "2.0" a
    // double, but "007" and "+5" stay text. A string "42" therefore becomes an integer here;
    // stringForKey does not decode a stored string and still returns "42".
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    bool ok = false;
    const qint64 integer = text.toLongLong(&ok);
    if (ok && QString::number(integer) == text)
        return integer;
    const double real = text.toDouble(&ok);
    if (ok && spellDouble(real) == text)
        return real;
    return text;
}

// Also narrows the result types: integers come back as qint64 and float as double, so callers see
// few variants. Unsigned 64-bit values are left alone because qint64 may not hold them.
QVariant decode(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::QString)
        return decodeText(value.toString());
    if (isListType(type)) {
        QVariantList out;
        for (const QVariant &element : value.toList())
            out.append(decode(element));
        return out;
    }
    if (type == QMetaType::ULongLong || type == QMetaType::ULong)
        return value;
    if (isIntegerType(type))
        return value.toLongLong();
    if (type == QMetaType::Float)
        return value.toDouble();
    return value;
}

// The types the typed getters deal in; every other registered type is compared as is.
int kindOf(int typeId)
{
    // Groups the many Qt number and list types into the kinds that coerce and zeroOf switch on; a
    // new kind must be added to both.
    if (typeId == QMetaType::Bool || typeId == QMetaType::QString
        || typeId == QMetaType::QVariantMap)
        return typeId;
    if (isIntegerType(typeId))
        return QMetaType::LongLong;
    if (isFloatType(typeId))
        return QMetaType::Double;
    if (isListType(typeId))
        return QMetaType::QVariantList;
    return QMetaType::UnknownType;
}

// `value` read as `kind`, or an invalid QVariant when it cannot be.
QVariant coerce(const QVariant &value, int kind)
{
    // An invalid result means "not readable as this kind" and makes the callers try their next
    // fallback, so it must not be replaced by a zero here.
    const int type = value.typeId();
    const bool numeric = type == QMetaType::Bool || isIntegerType(type) || isFloatType(type);
    switch (kind) {
    case QMetaType::Bool:
        // Compared as a double, so 0.5 is true and not cut to 0.
        if (numeric)
            return value.toDouble() != 0.0;
        if (type == QMetaType::QString) {
            // Case and outer spaces do not matter: " Yes" is true and "0" is false, while "off" is
            // no known word or number and gives an invalid result.
            const QString text = value.toString().trimmed().toLower();
            if (text == QLatin1String("true") || text == QLatin1String("yes"))
                return true;
            if (text == QLatin1String("false") || text == QLatin1String("no"))
                return false;
            bool ok = false;
            const double real = text.toDouble(&ok);
            if (ok)
                return real != 0.0;
        }
        return {};
    case QMetaType::LongLong: {
        // Integers skip the double path, which would round values beyond 2^53.
        if (type == QMetaType::Bool || isIntegerType(type))
            return value.toLongLong();
        double real = 0;
        bool ok = false;
        if (isFloatType(type)) {
            real = value.toDouble();
            ok = true;
        } else if (type == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            // Whole numbers are tried first for the same precision; "3.7" fails here, is read as a
            // double and truncated to 3.
            const qint64 integer = text.toLongLong(&ok);
            if (ok)
                return integer;
            real = text.toDouble(&ok);
        }
        // Truncates like a C cast, but never from a value that has no integer.
        constexpr double limit = 9223372036854775807.0;
        // As a double the limit rounds up to 2^63, the first value too large for qint64, so the
        // comparison must be strict. "1e300", NaN and infinity give an invalid result.
        if (ok && std::isfinite(real) && real > -limit && real < limit)
            return qint64(real);
        return {};
    }
    case QMetaType::Double: {
        if (numeric)
            return value.toDouble();
        if (type == QMetaType::QString) {
            bool ok = false;
            const double real = value.toString().trimmed().toDouble(&ok);
            if (ok)
                return real;
        }
        return {};
    }
    case QMetaType::QString:
        if (type == QMetaType::QString)
            return value;
        // Uses the file's spelling, so 2.0 reads as "2.0" and true as "true".
        if (numeric)
            return spellScalar(value);
        return {};
    case QMetaType::QVariantMap:
        return type == QMetaType::QVariantMap ? value : QVariant();
    case QMetaType::QVariantList:
        // Elements are decoded one by one, so a stored "5" in a list comes back as the integer 5.
        return isListType(type) ? decode(value) : QVariant();
    default:
        return {};
    }
}

// Last resort of typedValue; each kind that the typed getters ask for has a valid zero or empty
// value.
QVariant zeroOf(int kind)
{
    switch (kind) {
    case QMetaType::Bool: return false;
    case QMetaType::LongLong: return qint64(0);
    case QMetaType::Double: return 0.0;
    case QMetaType::QString: return QString();
    case QMetaType::QVariantMap: return QVariantMap();
    case QMetaType::QVariantList: return QVariantList();
    default: return {};
    }
}

QString defaultStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Tandrel/Tandrel.conf");
}

} // namespace

Defaults::Defaults(const QString &storePath, QObject *parent)
    : QObject(parent), m_path(storePath)
{
    openStore();
}

Defaults::~Defaults()
{
    QMutexLocker lock(&m_mutex);
    // Writes out pending changes before the store goes.
    flushStore();
    delete m_store; // before the mutex it is guarded by
    m_store = nullptr;
}

void Defaults::openStore()
{
    // Reads m_path, so the path must be set first. As a child, the store moves along when
    // standard() changes the thread, which keeps it in the same thread as its event filter, as Qt
    // requires.
    m_store = new QSettings(m_path, QSettings::IniFormat, this);
    m_store->installEventFilter(this);
}

// QSettings writes the file on its own thread's next event-loop turn after a change; that write
// is taken over here so it happens under the lock that every other access holds.
bool Defaults::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_store && event->type() == QEvent::UpdateRequest) {
        QMutexLocker lock(&m_mutex);
        flushStore();
        // Stops the event here; passed on, QSettings would sync again without the lock.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QSettings::Status Defaults::flushStore()
{
    // The caller must hold the mutex. Besides writing pending changes, sync() takes in changes
    // other processes made to the file.
    m_store->sync();
    // QSettings keeps the first error it met for the rest of its life; say so once.
    const QSettings::Status status = m_store->status();
    if (status != QSettings::NoError && !m_warned) {
        m_warned = true;
        if (status == QSettings::AccessError)
            qCWarning(lcDefaults) << "cannot write" << m_path;
        else
            qCWarning(lcDefaults) << "ignored what could not be read in" << m_path;
    }
    return status;
}

Defaults &Defaults::standard()
{
    // Deliberately never deleted: objects in other libraries may read defaults while static
    // objects are torn down. What is not yet written is written when the application object
    // goes away.
    static Defaults *const instance = [] {
        auto *defaults = new Defaults(defaultStorePath());
        // The first call may come from a worker thread whose event loop may not run or may end
        // early. Moving to the application's thread lets the store's delayed writes be delivered
        // there.
        if (QCoreApplication *app = QCoreApplication::instance();
            app && defaults->thread() != app->thread())
            defaults->moveToThread(app->thread());
        qAddPostRoutine([] { standard().synchronize(); });
        return defaults;
    }();
    return *instance;
}

void Defaults::setStorePathForTesting(const QString &storePath)
{
    Defaults &defaults = standard();
    QMutexLocker lock(&defaults.m_mutex);
    // The order matters: pending changes go to the old file before its store is deleted, and the
    // new path is set before openStore() reads it. Registered values stay in place.
    defaults.flushStore();
    delete defaults.m_store;
    defaults.m_path = storePath;
    defaults.openStore();
    defaults.m_warned = false;
}

QString Defaults::storePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_path;
}

void Defaults::registerDefaults(const QVariantMap &defaults)
{
    QMutexLocker lock(&m_mutex);
    // Merges into what is registered: a repeated key takes the new value, the others stay. Nothing
    // is written to the file and no change is announced.
    m_registered.insert(defaults);
}

QVariant Defaults::storedValue(const QString &key, bool *present) const
{
    // `present` tells an absent key from one whose stored value is unusable, which the returned
    // variant alone could not.
    QMutexLocker lock(&m_mutex);
    *present = m_store->contains(key);
    if (!*present)
        return {};
    const QVariant value = m_store->value(key);
    // Qt writes an empty list as "@Invalid()"; an unreadable "@Variant(...)" reads the same way
    // and is then rejected by whatever type the caller wants other than a list.
    return value.isValid() ? value : QVariant(QVariantList());
}

QStringList Defaults::allKeys() const
{
    QMutexLocker lock(&m_mutex);
    QStringList keys = m_store->allKeys();
    for (auto it = m_registered.cbegin(); it != m_registered.cend(); ++it) {
        // Skips registered keys that are also stored, so no key is listed twice.
        if (!m_store->contains(it.key()))
            keys.append(it.key());
    }
    return keys;
}

QVariant Defaults::registeredValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_registered.value(key);
}

// The registered value decides the type. With 5 registered, a stored "8" gives the integer 8 and a
// stored "abc" gives 5 back. Without a registered value, or with one of an unlisted type, the
// stored text is decoded by its spelling.
QVariant Defaults::objectForKey(const QString &key) const
{
    bool present = false;
    const QVariant stored = storedValue(key, &present);
    const QVariant registered = registeredValue(key);
    if (!present)
        return registered;
    if (registered.isValid()) {
        const int kind = kindOf(registered.typeId());
        if (kind != QMetaType::UnknownType) {
            const QVariant value = coerce(stored, kind);
            return value.isValid() ? value : registered;
        }
    }
    return decode(stored);
}

// The registered value is coerced as well: for an integer, a stored "abc" and a registered "12"
// give 12, and with neither usable the answer is 0.
QVariant Defaults::typedValue(const QString &key, int kind) const
{
    bool present = false;
    const QVariant stored = storedValue(key, &present);
    if (present) {
        const QVariant value = coerce(stored, kind);
        if (value.isValid())
            return value;
    }
    const QVariant registered = coerce(registeredValue(key), kind);
    return registered.isValid() ? registered : zeroOf(kind);
}

qint64 Defaults::integerForKey(const QString &key) const
{
    return typedValue(key, QMetaType::LongLong).toLongLong();
}

bool Defaults::boolForKey(const QString &key) const
{
    return typedValue(key, QMetaType::Bool).toBool();
}

double Defaults::doubleForKey(const QString &key) const
{
    return typedValue(key, QMetaType::Double).toDouble();
}

QString Defaults::stringForKey(const QString &key) const
{
    return typedValue(key, QMetaType::QString).toString();
}

// A stored value that is not a map is passed over for the registered one.
QVariantMap Defaults::dictionaryForKey(const QString &key) const
{
    return typedValue(key, QMetaType::QVariantMap).toMap();
}

QVariantList Defaults::arrayForKey(const QString &key) const
{
    return typedValue(key, QMetaType::QVariantList).toList();
}

// Expects a value already run through encode(); an invalid one means removal. Removing an absent
// key returns early, but storing an equal value again is still announced.
void Defaults::writeValue(const QString &key, const QVariant &encoded)
{
    {
        QMutexLocker lock(&m_mutex);
        if (encoded.isValid())
            m_store->setValue(key, encoded);
        else if (m_store->contains(key))
            m_store->remove(key);
        else
            return; // nothing changed, nothing to announce
    }
    // Emitted after the locked block, so a directly connected slot can call the getters without
    // waiting for a lock its own thread holds.
    Q_EMIT valueChanged(key);
}

// The typed setters all pass through here, so encode() is the one place that sets the spelling in
// the file.
void Defaults::setObject(const QVariant &value, const QString &key)
{
    writeValue(key, value.isValid() ? encode(value) : QVariant());
}

void Defaults::setInteger(qint64 value, const QString &key)
{
    setObject(value, key);
}

void Defaults::setBool(bool value, const QString &key)
{
    setObject(value, key);
}

void Defaults::setDouble(double value, const QString &key)
{
    setObject(value, key);
}

void Defaults::setString(const QString &value, const QString &key)
{
    // The text is stored without a type mark: "true" set here looks the same as setBool(true), and
    // the getter used decides how it reads.
    setObject(value, key);
}

void Defaults::removeObjectForKey(const QString &key)
{
    // Later reads fall back to the registered value, if there is one.
    writeValue(key, QVariant());
}

void Defaults::removePersistentDomain()
{
    QStringList removed;
    {
        QMutexLocker lock(&m_mutex);
        // The keys are collected before clear() wipes them and are announced once the lock is
        // released.
        removed = m_store->allKeys();
        m_store->clear();
    }
    for (const QString &key : std::as_const(removed))
        Q_EMIT valueChanged(key);
}

bool Defaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    // Since QSettings holds on to an error, false can persist through later calls until the store
    // is replaced.
    return flushStore() == QSettings::NoError;
}

} // namespace platform
