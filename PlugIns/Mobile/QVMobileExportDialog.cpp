/*
 * Runs a modal folder chooser and returns the cleaned path of the picked folder, or an empty
 * string when there is no widget application, the user cancels or nothing is selected. The
 * accessory is only borrowed: it sits in the dialog's layout while exec() runs and is unparented
 * before the result is looked at, so accepting and cancelling hand it back alike.
 */
#include "QVMobileExportDialog.h"

#include "Strings.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcMobileDialog, "tandrel.renderer.mobile.dialog")

namespace {

constexpr const char *kStringsTable = "QVInterfaceString";

QString text(const QString &key)
{
    return platform::localizedString(kStringsTable, key);
}

QString startFolder()
{
    // The platform can name a desktop folder that does not exist, hence the check before it is
    // used.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

} // namespace

QString QVMobileExportDialog::chooseFolder(Kind kind, const QString &family, QWidget *accessory)
{
    // Qt aborts the process when a widget is made without a QApplication, so this test must come
    // before the dialog is constructed.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qCWarning(lcMobileDialog, "no widget application: export dialog not shown");
        return {};
    }
    const QString title = kind == Kind::Iconset
                              ? platform::formatString(text(QStringLiteral("Choose a Folder for the %@ App Icon Set")), {family})
                              : platform::formatString(text(QStringLiteral("Choose a Folder for the %@ Icons")), {family});
    QFileDialog dialog(nullptr, title, startFolder());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // The desktop's own dialog cannot hold our check boxes.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, text(QStringLiteral("Export")));
    if (accessory) {
        // Rows count from 0, so rowCount() is the first free row: in a grid of 4 rows the
        // accessory lands in row 4, across all columns.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        else
            dialog.layout()->addWidget(accessory);
        accessory->show();
    }
    // exec() runs its own event loop, so the check boxes stay live and their final state is known
    // only once it returns.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accessory) {
        // Back to its owner before the dialog takes its children with it.
        accessory->hide();
        accessory->setParent(nullptr);
    }
    if (!accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::cleanPath(dialog.selectedFiles().constFirst());
}
