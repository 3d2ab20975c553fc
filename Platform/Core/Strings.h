#pragma once
// Localized strings and the format strings they contain.
//
// A strings table is a Qt translation context: localizedString("QVInterfaceString", key) looks
// the key up in the installed translators and gives the key itself when no translation exists
// (the key doubles as the development-language text). Each library installs its own .qm files
// from its own resources once, with installTranslations.
//
// Thread-safe, as QCoreApplication::translate is; installTranslations needs the application
// object.

#include "PlatformCoreExport.h"

#include <QString>
#include <QStringList>

namespace platform {

// The translation of `key` in `table`, or `key` when the translation is missing or empty.
PLATFORMCORE_EXPORT QString localizedString(const char *table, const QString &key);

// Replaces the object placeholders of a format string: each "%@" takes the next argument in
// order, "%N$@" takes argument N (1-based). The result is not scanned again, so arguments that
// contain placeholders stay as they are. Everything else is left alone, including a "%" that is
// not a placeholder ("100%", "%d", "%%") and a placeholder with no argument left for it.
PLATFORMCORE_EXPORT QString formatString(const QString &format, const QStringList &args);

// Loads and installs, for the current locale (QLocale()), every translation compiled into the
// resources under `resourcePrefix`: files "<prefix>/i18n/<name>_<locale>.qm", where <name> has
// no underscore and <locale> falls back as usual ("de_AT" to "de"). The translators belong to
// the application. Installed once per prefix; later calls return the first call's result.
// True when at least one translation was installed.
PLATFORMCORE_EXPORT bool installTranslations(const QString &resourcePrefix);

} // namespace platform
