/*
 * Asks the user where a web export should go, with a save dialog that starts in the desktop folder
 * and suggests a name for the kind of export. Nothing is created on disk here: the chosen path is
 * handed back as text.
 */
#include "QVWebExportDialog.h"

#include "Strings.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcWebDialog, "tandrel.renderer.web.dialog")

namespace {

QString text(const char *key)
{
    return platform::localizedString("QVInterfaceString", QString::fromLatin1(key));
}

QString startFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

} // namespace

QString QVWebExportDialog::saveFolderPath(QVWebIconsInterface::Export kind)
{
    // QFileDialog is a widget, so a plain QCoreApplication or QGuiApplication is refused as well
    // as no application.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qCWarning(lcWebDialog, "no widget application: export dialog not shown");
        return {};
    }
    const bool clips = kind == QVWebIconsInterface::Export::WebClips;
    const QString title = clips ? text("Save Web Clips") : text("Save Favicon");
    const QString name = clips ? text("Web Clips") : text("Favicon");
    const QString path = QFileDialog::getSaveFileName(nullptr, title, QDir(startFolder()).filePath(name), QString());
    return path;
}
