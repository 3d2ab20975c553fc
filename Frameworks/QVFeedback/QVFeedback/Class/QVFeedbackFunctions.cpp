/*
 * Gathers the host's name, versions, identifier and languages from the Qt application object, its
 * translations and the system. Nothing is cached: each call asks again, so a property or
 * translator set later shows in the next answer. The helpers turn empty texts into null ones,
 * which lets callers test for either.
 */
#include "QVFeedbackFunctions.h"

#include "Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QSysInfo>
#include <QVariant>

namespace {

// The host's translation of an information-dictionary key, when it has one.
QString localizedInfo(const char *key)
{
    // translate returns the key itself when no translator has an entry, so a text equal to the key
    // counts as no translation.
    const QString text = QCoreApplication::translate("InfoPlist", key);
    return text == QLatin1String(key) ? QString() : text;
}

QString applicationProperty(const char *name)
{
    const QCoreApplication *application = QCoreApplication::instance();
    const QString value = application ? application->property(name).toString() : QString();
    return value.isEmpty() ? QString() : value;
}

QString nonEmpty(const QString &text)
{
    return text.isEmpty() ? QString() : text;
}

QString displayName()
{
    const QString localized = localizedInfo("CFBundleDisplayName");
    if (!localized.isEmpty())
        return localized;
    // The display name falls back to the application name by itself.
    return nonEmpty(QGuiApplication::applicationDisplayName());
}

} // namespace

QString applicationName()
{
    return displayName();
}

QString applicationNameForRate()
{
    return displayName();
}

QString applicationShortVersion()
{
    const QString localized = localizedInfo("CFBundleShortVersionString");
    return localized.isEmpty() ? nonEmpty(QCoreApplication::applicationVersion()) : localized;
}

QString applicationLongVersion()
{
    return applicationProperty(kQVApplicationBuildProperty);
}

QString applicationBundleVersion()
{
    return applicationLongVersion();
}

QString applicationIdentifier()
{
    return applicationProperty(kQVApplicationIdentifierProperty);
}

QString systemVersionString()
{
    // The three values go in with one arg call, so a "%" sequence inside one of them is not taken
    // for a placeholder.
    return QStringLiteral("%1 (%2 %3)")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
}

QStringList applicationLocalizations()
{
    QStringList languages;
    const QDir folder(platform::resourcePath(platform::kMainBundlePrefix, QStringLiteral("i18n")));
    for (const QString &file : folder.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name)) {
        const QString stem = file.chopped(3);
        // The first underscore ends the name, so a region stays with its language: "App_pt_BR.qm"
        // gives "pt_BR". The name part must therefore contain no underscore itself.
        const qsizetype underscore = stem.indexOf(u'_');
        if (underscore < 0)
            continue;
        const QString language = stem.mid(underscore + 1);
        if (!language.isEmpty() && !languages.contains(language))
            languages.append(language);
    }
    return languages;
}

QString currentApplicationLocalization()
{
    const QStringList available = applicationLocalizations();
    if (available.isEmpty())
        return {};
    for (QString wanted : QLocale().uiLanguages()) {
        // Qt lists languages with hyphens while the files use underscores: "pt-BR" becomes "pt_BR"
        // before comparing.
        wanted.replace(u'-', u'_');
        for (const QString &language : available) {
            if (wanted.compare(language, Qt::CaseInsensitive) == 0)
                return language;
        }
        // The bare language is tried before the user's next choice: with "en" and "de" available,
        // "de_AT" finds no exact match but settles on "de". A bare "pt" does not match "pt_BR".
        const QString base = wanted.section(u'_', 0, 0);
        for (const QString &language : available) {
            if (base.compare(language, Qt::CaseInsensitive) == 0)
                return language;
        }
    }
    // The list comes from files sorted by name, so the last resort is the first language in that
    // order.
    return available.contains(QLatin1String("en")) ? QStringLiteral("en") : available.first();
}
