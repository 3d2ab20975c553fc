/*
 * Runs a modal file dialog and turns the user's choice into a path and a format index. ask()
 * builds an ExportFileDialog, lends it the accessory and runs it; the decision falls in the
 * accept() override, which goes to acceptFolder() or acceptNewPath(). These either hand over to
 * QFileDialog::accept(), return and so leave the dialog open, or call take(), which records the
 * path and closes. As take() alone sets m_chosen, an empty one reads as a cancelled dialog in
 * ask().
 */
#include "QVExportDialog.h"

#include "Strings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcExportDialog, "tandrel.renderer.dialog")

namespace {

using Request = QVExportDialog::Request;
using Kind = Request::Kind;

QString text(const char *key)
{
    return platform::localizedString("QVInterfaceString", QString::fromUtf8(key));
}

QString startFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

// Case is ignored: with "icns", "Icon.ICNS" stays as it is, while "Icon.v2" becomes
// "Icon.v2.icns". Callers also use an unchanged result as the test that a path already fits the
// output's kind, which holds for every path when the extension is empty.
QString withExtension(const QString &path, const QString &extension)
{
    if (path.isEmpty() || extension.isEmpty() || path.endsWith(u'.' + extension, Qt::CaseInsensitive))
        return path;
    return path + u'.' + extension;
}

bool exists(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; the second test makes such a link
    // count as something that would be replaced.
    return info.exists() || info.isSymLink();
}

enum class Answer { Replace, Open, Keep };

// "Replace it?" about `existing`; `canOpen` offers to go into the folder instead.
Answer askReplace(const QString &existing, bool canOpen, QWidget *parent)
{
    const QFileInfo info(existing);
    QMessageBox box(QMessageBox::Warning, text("Replace"),
                    platform::formatString(text("“%@” exists already. Do you want to replace it?"), {info.fileName()}),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(info.isDir() ? platform::formatString(text("Everything in the folder “%@” will be lost."),
                                                                 {QDir::toNativeSeparators(existing)})
                                        : text("The file will be replaced."));
    QPushButton *replace = box.addButton(text("Replace"), QMessageBox::DestructiveRole);
    QPushButton *open = canOpen ? box.addButton(text("Open"), QMessageBox::ActionRole) : nullptr;
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    // Cancel is both the default and the escape button, so neither Return nor closing the box
    // agrees to a replacement.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == replace)
        return Answer::Replace;
    return open && box.clickedButton() == open ? Answer::Open : Answer::Keep;
}

// A non-native dialog (the desktop's own could neither hold the accessory nor let a folder be
// chosen by name) that decides on acceptance what the user has chosen.
class ExportFileDialog : public QFileDialog {
public:
    explicit ExportFileDialog(const Request &request)
        : QFileDialog(nullptr, request.title, startFolder()), m_request(request)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        // Every question about what exists is asked here, once, for files and folders alike.
        setOption(QFileDialog::DontConfirmOverwrite);
        if (request.kind == Kind::ExistingFolder) {
            setFileMode(QFileDialog::Directory);
            setOption(QFileDialog::ShowDirsOnly);
            setAcceptMode(QFileDialog::AcceptOpen);
            setLabelText(QFileDialog::Accept, text("Export"));
        } else {
            setFileMode(QFileDialog::AnyFile);
            setAcceptMode(QFileDialog::AcceptSave);
            selectFile(request.suggestedName);
        }
        if (request.kind == Kind::NewImageSet) {
            // The order matters to callers: format() returns the position in this list, so the
            // preselected PNG entry is 1.
            m_formats = QStringList{text("JPEG Images"), text("PNG Images"), text("TIFF Images")};
            setNameFilters(m_formats);
            selectNameFilter(m_formats.at(1));
        }
        keepSaveLabel();
    }

    QString chosen() const { return m_chosen; }
    // Requests without filters leave m_formats empty; indexOf() then gives -1, which is raised to
    // 0.
    int format() const { return std::max(0, int(m_formats.indexOf(selectedNameFilter()))); }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return QFileDialog::accept();
        // Cleaning drops a trailing slash, after which QFileInfo::fileName() would be empty and
        // the comparison in acceptFolder() would fail.
        const QString path = QDir::cleanPath(files.first());
        if (m_request.kind == Kind::ExistingFolder)
            acceptFolder(path);
        else
            acceptNewPath(path);
    }

private:
    // The dialog names its button "Open" whenever the name is a folder's; for a folder output
    // of that name the button still saves.
    void keepSaveLabel()
    {
        const bool folderOutput = m_request.folderOutput || m_request.kind == Kind::NewImageSet;
        // These are children of Qt's own widget dialog, found by type and object name. If a lookup
        // fails, or the dialog has no Save button as in folder mode, the label is simply left to
        // Qt.
        auto *buttons = findChild<QDialogButtonBox *>();
        auto *field = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QPushButton *save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
        if (!folderOutput || !save || !field)
            return;
        const QString label = save->text();
        const auto update = [this, save, label] {
            const QString path = selectedFiles().value(0);
            // The same condition as in acceptNewPath(): the label is restored only where pressing
            // the button would take the folder as output, not enter it.
            if (QFileInfo(path).isDir() && withExtension(path, m_request.extension) == path)
                save->setText(label);
        };
        // After the dialog's own update of the label, which is connected first.
        connect(field, &QLineEdit::textChanged, this, update);
        connect(this, &QFileDialog::currentChanged, this, update);
    }

    void take(const QString &path)
    {
        m_chosen = path;
        // QDialog::accept() is called past QFileDialog's version, which would enter an existing
        // folder instead of closing with it.
        QDialog::accept();
    }

    void acceptFolder(const QString &path)
    {
        if (!QFileInfo(path).isDir())
            return QFileDialog::accept(); // the dialog's own word on a folder that is not there
        if (m_request.createdInside.isEmpty())
            return take(path);
        // The folder the export makes, chosen itself, stands for the folder it is in.
        const QString folder = QFileInfo(path).fileName() == m_request.createdInside ? QFileInfo(path).absolutePath() : path;
        // With createdInside "AppIcon.appiconset", choosing /p/AppIcon.appiconset gives folder /p
        // and asks about /p/AppIcon.appiconset, not about a second one nested in it. Nothing is
        // deleted here; agreement only lets the folder through.
        const QString made = QDir(folder).filePath(m_request.createdInside);
        if (exists(made) && askReplace(made, false, this) != Answer::Replace)
            return;
        take(folder);
    }

    void acceptNewPath(const QString &path)
    {
        const bool folderOutput = m_request.folderOutput || m_request.kind == Kind::NewImageSet;
        const QString &extension = m_request.extension;
        // A folder that is not the output's kind is one to go into.
        if (QFileInfo(path).isDir() && (!folderOutput || withExtension(path, extension) != path))
            return QFileDialog::accept();
        // The check must use the completed name: typing "Icon" may collide with an existing
        // "Icon.icns".
        const QString candidate = withExtension(path, extension);
        if (exists(candidate)) {
            // Open is offered only for a folder output without an extension, where an existing
            // folder could be meant either as the output or as the place to put it.
            switch (askReplace(candidate, folderOutput && extension.isEmpty() && QFileInfo(candidate).isDir(), this)) {
            case Answer::Replace:
                break;
            case Answer::Open:
                setDirectory(candidate);
                return;
            case Answer::Keep:
                return;
            }
        }
        take(candidate);
    }

    // A reference, so the request must outlive the dialog; ask() keeps the dialog local to its own
    // call.
    const Request &m_request;
    QStringList m_formats;
    QString m_chosen;
};

} // namespace

QVExportDialog::Destination QVExportDialog::ask(const Request &request)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qCWarning(lcExportDialog, "no widget application: export dialog not shown");
        return {};
    }
    ExportFileDialog dialog(request);
    QWidget *accessory = request.accessory;
    if (accessory) {
        // The accessory gets a new last row across all columns of the file dialog's grid.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        else
            dialog.layout()->addWidget(accessory);
        // Needed when an accessory is used again, as each run ends by hiding it.
        accessory->show();
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accessory) {
        // Back to its owner before the dialog takes its children with it.
        accessory->hide();
        accessory->setParent(nullptr);
    }
    Destination destination;
    if (accepted && !dialog.chosen().isEmpty())
        destination.path = QDir::cleanPath(QFileInfo(dialog.chosen()).absoluteFilePath());
    // The format is filled in even after cancelling, so the path alone tells whether there is a
    // destination.
    destination.format = dialog.format();
    return destination;
}
