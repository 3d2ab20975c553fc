/*
 * Asks the user where a watch export should go, starting at the desktop or else the home folder,
 * and returns the path without creating anything.
 */
#include "QVWatchExportDialog.h"

#include "Strings.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcWatchDialog, "tandrel.renderer.watch.dialog")

namespace {

QString text(const char *key)
{
    return platform::localizedString("QVInterfaceString", QString::fromLatin1(key));
}

bool haveWidgets()
{
    // The cast gives null both when no application object exists and when it is a plain
    // QCoreApplication.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    qCWarning(lcWatchDialog, "no widget application: export dialog not shown");
    return false;
}

QString startFolder()
{
    // writableLocation can name a folder that does not exist, hence the check.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

} // namespace

QString QVWatchExportDialog::iconsFolderPath()
{
    if (!haveWidgets())
        return {};
    // A save dialog, because the folder need not exist yet.
    return QFileDialog::getSaveFileName(nullptr, text("Save Watch Icons"),
                                        QDir(startFolder()).filePath(text("Watch Icons")));
}

QString QVWatchExportDialog::iconsetParentFolder()
{
    if (!haveWidgets())
        return {};
    return QFileDialog::getExistingDirectory(nullptr, text("Choose a Folder for the App Icon Set"), startFolder());
}
