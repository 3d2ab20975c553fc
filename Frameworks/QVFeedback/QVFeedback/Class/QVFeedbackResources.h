#pragma once
// The framework's own resources (":/QVFeedback/..."): the feedback type list, the message
// templates and the strings tables "FBInterfaceString" and "FBRateString", whose translations are
// installed on first use (English where the user's language has none). What comes from the
// host application's bundle (window-button and result images) is looked up under
// platform::kMainBundlePrefix.
//
// Texts are never used as printf formats: a translated text places the application name with
// "%1", replaced as plain text (a text without it stays as it is).
//
// Threading: main thread (the first call installs the translations).

#include <QLatin1String>
#include <QString>

namespace QVFeedbackResources {

inline constexpr QLatin1String kPrefix{":/QVFeedback"};

// The resource path of `name` in the framework's bundle.
QString path(const QString &name);
// A text of the window's table, or of the rating prompts' (the key when it has no entry).
QString interfaceString(const QString &key);
QString rateString(const QString &key);
// `text` with each "%1" replaced by `name`.
QString withName(const QString &text, const QString &name);

} // namespace QVFeedbackResources
