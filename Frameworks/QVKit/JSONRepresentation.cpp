/*
 * Converts maps and lists to indented JSON text and back. Writing checks the whole value tree
 * before a document is built, so one bad value gives a null string and a warning, not partial
 * text. Reading uses one parser for both kinds, and each public reader then accepts only its own
 * kind at the top level.
 */
#include "JSONRepresentation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcJSON, "tandrel.kit.json")

namespace {

// Recurses through lists and maps and stops at the first bad value, whose type name lands in
// offending; on success offending is left untouched.
bool isJsonValue(const QVariant &value, QString *offending)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Nullptr:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // JSON has no notation for NaN or infinity.
        if (std::isfinite(value.toDouble()))
            return true;
        *offending = QStringLiteral("non-finite number");
        return false;
    case QMetaType::QStringList:
        return true;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(),
                           [offending](const QVariant &v) { return isJsonValue(v, offending); });
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        return std::all_of(map.cbegin(), map.cend(),
                           [offending](const QVariant &v) { return isJsonValue(v, offending); });
    }
    // Dates, URLs and byte arrays end here, although Qt's own conversion would quietly turn them
    // into strings. An invalid QVariant has no type name and is refused too; JSON null must be
    // given as nullptr.
    default:
        *offending = QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "invalid");
        return false;
    }
}

QString serialised(const QVariant &root)
{
    QString offending;
    if (!isJsonValue(root, &offending)) {
        qCWarning(lcJSON).noquote() << QStringLiteral("Invalid type in JSON write (%1)").arg(offending);
        return {};
    }
    // Whatever is not a map is treated as a list, so callers must pass one of the two.
    const QJsonDocument doc = root.typeId() == QMetaType::QVariantMap
                                  ? QJsonDocument(QJsonObject::fromVariantMap(root.toMap()))
                                  : QJsonDocument(QJsonArray::fromVariantList(root.toList()));
    return QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
}

// Parses text that may also be a bare scalar ("5", "\"x\""), which is valid JSON: such text
// gives a null document without an error being logged.
QJsonDocument parsed(const QString &text)
{
    // Null text is silent, while empty but non-null text goes on to the parser and is logged.
    if (text.isNull())
        return {};
    const QByteArray utf8 = text.toUtf8();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error == QJsonParseError::NoError)
        return doc;
    QJsonParseError fragmentError{};
    // Brackets turn a lone scalar into a one-element array: "5" parses as [5]. The size test
    // refuses text that only becomes valid through them, such as "1,2" (two elements) or ""
    // (none).
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + utf8 + ']', &fragmentError);
    if (fragmentError.error == QJsonParseError::NoError && wrapped.array().size() == 1)
        return {};
    // The first parse's error is reported because its offset, in UTF-8 bytes, is not shifted by
    // the added bracket.
    qCWarning(lcJSON).noquote() << QStringLiteral("JSON text is not valid: %1 at offset %2")
                                       .arg(error.errorString())
                                       .arg(error.offset);
    return {};
}

} // namespace

namespace NSDictionaryQVJSONRepresentation {

QString jsonRepresentation(const QVariantMap &dictionary)
{
    return serialised(dictionary);
}

QVariantMap dictionaryFromJSONString(const QString &text)
{
    const QJsonDocument doc = parsed(text);
    // A null document is no object, so failed parses also end as an empty map; "[1]" does too,
    // without a warning.
    return doc.isObject() ? doc.object().toVariantMap() : QVariantMap();
}

} // namespace NSDictionaryQVJSONRepresentation

namespace NSArrayJSON {

QString jsonRepresentation(const QVariantList &array)
{
    return serialised(array);
}

QVariantList arrayFromJSONString(const QString &text)
{
    const QJsonDocument doc = parsed(text);
    // An empty list can therefore mean "[]", an object or invalid text; only the last is logged.
    return doc.isArray() ? doc.array().toVariantList() : QVariantList();
}

} // namespace NSArrayJSON
