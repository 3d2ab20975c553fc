/*
 * Looks up translated text, fills placeholders in format strings and installs the translators that
 * the lookup draws on. Lookup goes through the application object's installed translators, so a
 * library's translations are found only after installTranslations has run for its prefix.
 * Formatting depends on neither step and works on any text. The table of prefixes already handled
 * is shared between threads under a mutex.
 */
#include "Strings.h"

#include "Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcStrings, "tandrel.platform.strings")

namespace platform {

QString localizedString(const char *table, const QString &key)
{
    const QByteArray source = key.toUtf8();
    const QString text = QCoreApplication::translate(table, source.constData());
    return text.isEmpty() ? key : text;
}

QString formatString(const QString &format, const QStringList &args)
{
    QString out;
    out.reserve(format.size());
    qsizetype next = 0; // the argument the next "%@" takes
    const qsizetype size = format.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = format.at(i);
        if (c != u'%' || i + 1 >= size) {
            out += c;
            continue;
        }
        if (format.at(i + 1) == u'@') {
            if (next < args.size())
                out += args.at(next);
            else
                out += QStringLiteral("%@");
            ++next;
            ++i;
            continue;
        }
        // "%N$@": digits, then "$@".
        qsizetype j = i + 1;
        // Stops after nine digits, so the number cannot overflow; with a tenth, j rests on a digit
        // instead of "$" and the text is copied as it stands.
        while (j < size && format.at(j).isDigit() && j - i <= 9)
            ++j;
        if (j > i + 1 && j + 1 < size && format.at(j) == u'$' && format.at(j + 1) == u'@') {
            // "%0$@" gives index -1 and is copied unchanged. Numbered placeholders do not move
            // `next`: "%2$@ %@" with the arguments a, b gives "b a".
            const qsizetype index = format.mid(i + 1, j - i - 1).toLongLong() - 1;
            if (index >= 0 && index < args.size())
                out += args.at(index);
            else
                out += QStringView(format).mid(i, j + 2 - i);
            i = j + 1;
            continue;
        }
        out += c;
    }
    return out;
}

bool installTranslations(const QString &resourcePrefix)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qCWarning(lcStrings) << "installTranslations needs the application object";
        return false;
    }
    static QMutex mutex;
    static QHash<QString, bool> installed;
    const QString folder = resourcePath(resourcePrefix, QStringLiteral("i18n"));
    // Held until the result is stored, so two threads asking for the same folder cannot both
    // install its translators.
    QMutexLocker lock(&mutex);
    if (const auto found = installed.constFind(folder); found != installed.cend())
        return found.value();

    QSet<QString> names;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.qm")}, QDir::Files);
    // "App_de.qm" and "App_fr.qm" both give "App", so each name is loaded once, for the one
    // locale.
    for (const QString &file : files)
        names.insert(file.section(u'_', 0, 0));

    bool any = false;
    const QLocale locale;
    for (const QString &name : std::as_const(names)) {
        auto *translator = new QTranslator(app);
        if (translator->load(locale, name, QStringLiteral("_"), folder, QStringLiteral(".qm"))) {
            app->installTranslator(translator);
            any = true;
        } else {
            delete translator;
        }
    }
    qCDebug(lcStrings) << "translations under" << folder << "for" << locale.name()
                       << (any ? "installed" : "not found");
    // A failure is remembered too, so later calls do not search the folder again.
    installed.insert(folder, any);
    return any;
}

} // namespace platform
