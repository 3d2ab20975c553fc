#pragma once
// JSON text for maps and lists, and back. Failures are logged (one line with the error) and
// give a null result; nothing is thrown.

#include "QVKitExport.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace NSDictionaryQVJSONRepresentation {

// Pretty-printed JSON text, or a null string when a value is not a JSON value (strings,
// finite numbers, booleans, null, and lists and maps of them).
QVKIT_EXPORT QString jsonRepresentation(const QVariantMap &dictionary);

// The object parsed from `text` when it is a JSON object with at least one member; otherwise
// (null text, not JSON, another kind of JSON value, an empty object) an empty map.
// Top-level fragments such as "5" are valid JSON and are not logged as errors.
QVKIT_EXPORT QVariantMap dictionaryFromJSONString(const QString &text);

} // namespace NSDictionaryQVJSONRepresentation

namespace NSArrayJSON {

QVKIT_EXPORT QString jsonRepresentation(const QVariantList &array);

// The array parsed from `text` when it is a JSON array with at least one element; else empty.
QVKIT_EXPORT QVariantList arrayFromJSONString(const QString &text);

} // namespace NSArrayJSON
