/*
 * Looks up the framework's texts and resource paths, and installs its translations before the
 * first text is read. Both text functions go through installTranslations, so callers need no setup
 * call.
 */
#include "QVFeedbackResources.h"

#include "Resources.h"
#include "Strings.h"

#include <QCoreApplication>
#include <QTranslator>

namespace QVFeedbackResources {

namespace {

void installTranslations()
{
    static bool installed = false;
    // A call before the application object exists leaves the flag unset, so a later call still
    // installs the tables.
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    // The English texts stand in for a language the framework has no table for.
    if (platform::installTranslations(kPrefix))
        return;
    // installTranslator does not take ownership; the application as parent keeps the translator
    // alive.
    auto *english = new QTranslator(QCoreApplication::instance());
    if (english->load(path(QStringLiteral("i18n/QVFeedback_en.qm"))))
        QCoreApplication::installTranslator(english);
    else
        delete english;
}

} // namespace

QString path(const QString &name)
{
    return platform::resourcePath(kPrefix, name);
}

QString interfaceString(const QString &key)
{
    installTranslations();
    return platform::localizedString("FBInterfaceString", key);
}

QString rateString(const QString &key)
{
    installTranslations();
    return platform::localizedString("FBRateString", key);
}

QString withName(const QString &text, const QString &name)
{
    QString out = text;
    // The inserted name is not searched again, so a name that itself contains "%1" stays intact.
    out.replace(QLatin1String("%1"), name);
    return out;
}

} // namespace QVFeedbackResources
