#include "Fonts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLoggingCategory>

#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcFonts, "tandrel.platform.fonts")

namespace platform {

namespace {

// The shipped faces (share/tandrel/fonts, copied there by the build).
const char *const kShippedFaces[] = {"Inter-Light.otf", "Inter-Regular.otf"};
const QString kShippedFamily = QStringLiteral("Inter");

// The interface's names for the stand-in family and the weight each asks for.
struct Alias {
    const char *name;
    QFont::Weight weight;
};
const Alias kAliases[] = {
    {"HelveticaNeue", QFont::Normal},
    {"HelveticaNeue-Light", QFont::Light},
    {"HelveticaNeue-Thin", QFont::Thin},
    {"HelveticaNeue-UltraLight", QFont::ExtraLight},
    {"HelveticaNeue-Medium", QFont::Medium},
    {"HelveticaNeue-Bold", QFont::Bold},
};

// share/tandrel/fonts beside the lib/ folder this library was loaded from: the installed tree
// and the build tree have the same shape, and every program (the application, its tools, the
// tests) loads this library from there.
QString fontsFolder()
{
    static const char anchor = 0;
    Dl_info info{};
    if (dladdr(&anchor, &info) != 0 && info.dli_fname) {
        const QDir lib = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir();
        return QDir::cleanPath(lib.filePath(QStringLiteral("../share/tandrel/fonts")));
    }
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../share/tandrel/fonts"));
}

// Registers the shipped faces once per process. When they cannot be loaded, an installed Inter
// still serves, and without it the application's default font does.
void registerShippedFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QDir folder(fontsFolder());
    for (const char *face : kShippedFaces) {
        const QString path = folder.filePath(QLatin1String(face));
        if (QFontDatabase::addApplicationFont(path) < 0)
            qCWarning(lcFonts) << "cannot load the shipped font" << path;
    }
}

QFont defaultFont(qreal pixelSize)
{
    QFont font = QApplication::font();
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    return font;
}

} // namespace

QFont fontNamed(const QString &name, qreal pixelSize)
{
    registerShippedFonts();
    for (const Alias &alias : kAliases) {
        if (name != QLatin1String(alias.name))
            continue;
        if (!QFontDatabase::hasFamily(kShippedFamily))
            return defaultFont(pixelSize);
        QFont font(kShippedFamily);
        font.setWeight(alias.weight);
        font.setPixelSize(qMax(1, qRound(pixelSize)));
        return font;
    }
    if (!name.isEmpty() && QFontDatabase::hasFamily(name)) {
        QFont font(name);
        font.setPixelSize(qMax(1, qRound(pixelSize)));
        return font;
    }
    return defaultFont(pixelSize);
}

QFont literalFont(QFont font)
{
    // Qt 6.4 cannot switch single OpenType features off; without shaping, Latin text is drawn
    // glyph by glyph from the character map (scripts that need shaping still get it).
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

} // namespace platform
