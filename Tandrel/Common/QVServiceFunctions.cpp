#include "QVServiceFunctions.h"

#include "QVUserDefaultsKeys.h"

#include "Defaults.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUuid>

#include <iterator>

Q_LOGGING_CATEGORY(lcServiceFunctions, "tandrel.shell.service")

namespace {

// The completion sounds by the value of kQVSoundSettings, from 1.
const char *const kSoundNames[] = {
    "Complete", "Basso", "Blow", "Bottle", "Frog", "Funk", "Glass", "Hero",
    "Morse", "Ping", "Pop", "Purr", "Sosumi", "Submarine", "Tink",
};

// The identity goes into a line of the device protocol, so only the plain 8-4-4-4-12 form of
// hexadecimal digits is kept; anything else in the file is made anew.
bool isUUIDString(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    return form.match(text).hasMatch();
}

} // namespace

QString QVServiceFunctions::defaultExportSound()
{
    const qint64 value = platform::Defaults::standard().integerForKey(kQVSoundSettings);
    constexpr qint64 count = qint64(std::size(kSoundNames));
    if (value < 1 || value > count)
        return QString();
    return QLatin1String(kSoundNames[value - 1]);
}

QStringList QVServiceFunctions::exportSoundNames()
{
    QStringList names;
    for (const char *name : kSoundNames)
        names.append(QLatin1String(name));
    return names;
}

QString QVServiceFunctions::UUID()
{
    platform::Defaults &defaults = platform::Defaults::standard();
    const QString stored = defaults.stringForKey(kQVTandrelUUID);
    if (isUUIDString(stored))
        return stored;
    if (!stored.isEmpty() && stored != QLatin1String("0"))
        qCWarning(lcServiceFunctions) << "the stored device-link identity is no UUID; making a new one";
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    defaults.setString(made, kQVTandrelUUID);
    return made;
}
