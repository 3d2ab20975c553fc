/*
 * Asks the user for an export destination and returns the chosen path, or an empty string after a
 * cancel or when no widget application is running. The entry points check for a QApplication
 * first, then take their captions from the string table and open in a shared start folder. The
 * extension is added after the dialog has closed, so the helper that adds it has to leave a
 * cancelled, empty path empty.
 */
#include "QVMacExportDialog.h"

#include "Strings.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcMacDialog, "tandrel.renderer.desktop.dialog")

namespace {

constexpr const char *kStringsTable = "QVInterfaceString";

QString text(const char *key)
{
    return platform::localizedString(kStringsTable, QString::fromLatin1(key));
}

bool haveWidgets()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    qCWarning(lcMacDialog, "no widget application: export dialog not shown");
    return false;
}

QString startFolder()
{
    // Qt may name a desktop folder that does not exist on disk, hence the check and the fallback
    // to the home folder.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

// With ".icns", "Icon" becomes "Icon.icns" while "Icon.ICNS" is kept, as case is ignored. An empty
// path stays empty, otherwise a cancel would turn into a file called ".icns".
QString withSuffix(QString path, const QString &suffix)
{
    if (!path.isEmpty() && !suffix.isEmpty() && !path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return path;
}

} // namespace

QString QVMacExportDialog::saveFilePath(Kind kind)
{
    if (!haveWidgets())
        return {};
    QString title, name, filter, suffix;
    switch (kind) {
    case Kind::Iconset:
        title = text("Save Iconset");
        name = QStringLiteral("Icon.iconset");
        suffix = QStringLiteral(".iconset");
        break;
    case Kind::ICNS:
        title = text("Save ICNS");
        name = QStringLiteral("Icon.icns");
        filter = QStringLiteral("ICNS (*.icns)");
        suffix = QStringLiteral(".icns");
        break;
    case Kind::FolderWithIcon:
        title = text("New Folder with Icon");
        name = text("Icon Folder");
        break;
    // These kinds need a folder that is already there, so they are passed on to the folder dialog.
    case Kind::AppIconset:
    case Kind::IconForFolder:
        return existingFolder(kind);
    }
    const QString path = QFileDialog::getSaveFileName(nullptr, title, QDir(startFolder()).filePath(name), filter);
    return withSuffix(path, suffix);
}

QString QVMacExportDialog::existingFolder(Kind kind)
{
    if (!haveWidgets())
        return {};
    const QString title = kind == Kind::AppIconset ? text("Choose a Folder for the App Icon Set")
                                                   : text("Choose a Folder");
    return QFileDialog::getExistingDirectory(nullptr, title, startFolder());
}

QString QVMacExportDialog::saveImageSetPath(QVMacIconsInterface::ImageSetFormat *format)
{
    if (!haveWidgets())
        return {};
    const QString png = text("PNG Images");
    const QString jpeg = text("JPEG Images");
    const QString tiff = text("TIFF Images");
    QString selected = png;
    const QString path = QFileDialog::getSaveFileName(
        nullptr, text("Save Images"), QDir(startFolder()).filePath(text("Icon Images")),
        QStringList{png, jpeg, tiff}.join(QStringLiteral(";;")), &selected);
    // The chosen format is recognised by its translated caption, and a caption that matches
    // neither JPEG nor TIFF counts as PNG. It is set after a cancel too, so callers must test the
    // returned path.
    if (format)
        *format = selected == jpeg   ? QVMacIconsInterface::ImageSetFormat::JPEG
                  : selected == tiff ? QVMacIconsInterface::ImageSetFormat::TIFF
                                     : QVMacIconsInterface::ImageSetFormat::PNG;
    return path;
}
