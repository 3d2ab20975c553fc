#pragma once
// What the feedback window and the rating prompts say about the host application: the running
// program (never this library), as its application object describes it.
//
//   the information dictionary      here
//   CFBundleDisplayName             QGuiApplication::applicationDisplayName() (which is the
//                                   application name when no display name was set)
//   CFBundleName                    QCoreApplication::applicationName()
//   CFBundleShortVersionString      QCoreApplication::applicationVersion()
//   CFBundleVersion                 the application object's property "applicationBuild"
//   CFBundleIdentifier              the application object's property "applicationIdentifier"
//
// The localized entries (display name, short version) come first from the host's "InfoPlist"
// strings table under those keys, where it has a translation. Every function returns a null
// string (or an empty list) when there is nothing to say.
//
// Localizations: the languages of the host's translations (":/Tandrel/i18n/<name>_<lang>.qm"),
// and the one it runs in: the first of the user's interface languages that it has, else its
// development language "en" when it has that, else its first.
//
// Threading: any thread once the application object exists.

#include "QVFeedbackExport.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

// The application object's properties for what Qt keeps no field for.
inline constexpr char kQVApplicationBuildProperty[] = "applicationBuild";
inline constexpr char kQVApplicationIdentifierProperty[] = "applicationIdentifier";

QVFEEDBACK_EXPORT QString applicationName();
QVFEEDBACK_EXPORT QString applicationNameForRate();
QVFEEDBACK_EXPORT QString applicationShortVersion();
QVFEEDBACK_EXPORT QString applicationLongVersion();
QVFEEDBACK_EXPORT QString applicationBundleVersion();
QVFEEDBACK_EXPORT QString applicationIdentifier();
// The system's own version text: its product name and version, and its kernel's.
QVFEEDBACK_EXPORT QString systemVersionString();
QVFEEDBACK_EXPORT QString currentApplicationLocalization();
QVFEEDBACK_EXPORT QStringList applicationLocalizations();
