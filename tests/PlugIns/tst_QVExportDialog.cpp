// The renderers' export dialog, driven as a user would (the chooser, its file name field, the
// question that follows): a folder output can be chosen by name although it exists, and an
// existing one, like an existing file or the app icon set inside a chosen folder, is replaced
// only once the user agrees; a folder that is not the output's kind is simply entered.

#include "QVExportDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using Request = QVExportDialog::Request;
using Kind = Request::Kind;

// What the user does, one step each time the dialog or its question waits for an answer.
struct Step {
    enum class On { Chooser, Question } on;
    std::function<void(QWidget *)> act;
};

// Runs `steps` against the modal windows as they come up, then asks; what was left undone
// stays in `left`. A step whose window does not come within a few seconds closes the window
// there is, so a dialog that behaves otherwise fails the test instead of hanging it.
QVExportDialog::Destination askWith(const Request &request, QList<Step> steps, int *left = nullptr)
{
    QTimer driver;
    driver.setInterval(10);
    QElapsedTimer waiting;
    waiting.start();
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || steps.isEmpty())
            return;
        if (waiting.elapsed() > 5000) {
            qWarning("no window for the next step: giving up");
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        const bool isChooser = qobject_cast<QFileDialog *>(modal);
        const bool isQuestion = qobject_cast<QMessageBox *>(modal);
        const Step &next = steps.first();
        if ((next.on == Step::On::Chooser && !isChooser) || (next.on == Step::On::Question && !isQuestion))
            return;
        const Step step = steps.takeFirst();
        waiting.restart();
        step.act(modal);
    });
    driver.start();
    const QVExportDialog::Destination destination = QVExportDialog::ask(request);
    if (left)
        *left = int(steps.size());
    return destination;
}

// In the chooser: go to `folder`, type `name` into the file name field and press Return there
// (from the event loop, as a real key press comes: the question it may raise waits in a loop
// of its own, where the next step runs).
Step typeName(const QString &folder, const QString &name)
{
    return {Step::On::Chooser, [folder, name](QWidget *modal) {
                auto *dialog = static_cast<QFileDialog *>(modal);
                dialog->setDirectory(folder);
                auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(field);
                field->setText(name);
                QMetaObject::invokeMethod(field, [field] { QTest::keyClick(field, Qt::Key_Return); }, Qt::QueuedConnection);
            }};
}

Step answer(const char *button)
{
    return {Step::On::Question, [button](QWidget *modal) {
                auto *box = static_cast<QMessageBox *>(modal);
                for (QAbstractButton *b : box->buttons()) {
                    if (b->text().remove(u'&') == QLatin1String(button)) {
                        b->click();
                        return;
                    }
                }
                QFAIL(qPrintable(QStringLiteral("no button %1").arg(QLatin1String(button))));
            }};
}

Step checkDirectory(const QString &expected)
{
    return {Step::On::Chooser, [expected](QWidget *modal) {
                QCOMPARE(QDir(static_cast<QFileDialog *>(modal)->directory()).canonicalPath(),
                         QDir(expected).canonicalPath());
            }};
}

Step cancelChooser()
{
    return {Step::On::Chooser, [](QWidget *modal) { QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection); }};
}

bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

class tst_QVExportDialog : public QObject {
    Q_OBJECT

    QString path(const QString &relative) const { return QDir(m_dir.path()).filePath(relative); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(path("Icon.iconset")));
        QVERIFY(touch(path("Icon.iconset/keep-me.txt")));
        QVERIFY(QDir().mkpath(path("Documents")));
        QVERIFY(QDir().mkpath(path("Assets/AppIcon.appiconset")));
        QVERIFY(touch(path("Icon.icns")));
    }

    void anExistingFolderOutputIsChosenByNameOnceTheUserAgrees()
    {
        const Request request{.command = QStringLiteral("makeIconset"), .kind = Kind::NewPath,
                              .suggestedName = QStringLiteral("Icon.iconset"), .extension = QStringLiteral("iconset"),
                              .folderOutput = true};
        int left = -1;
        // Asked, the user keeps it at first: the chooser stays, still in the same folder.
        const auto destination = askWith(request,
                                         {typeName(m_dir.path(), "Icon.iconset"), answer("Cancel"),
                                          checkDirectory(m_dir.path()), typeName(m_dir.path(), "Icon"), answer("Replace")},
                                         &left);
        QCOMPARE(left, 0);
        QCOMPARE(destination.path, path("Icon.iconset"));
        // Asking changes nothing on disk: the export replaces it later, whole.
        QVERIFY(QFileInfo::exists(path("Icon.iconset/keep-me.txt")));
    }

    void aFolderOfAnotherKindIsEntered()
    {
        const Request request{.command = QStringLiteral("makeIconset"), .kind = Kind::NewPath,
                              .suggestedName = QStringLiteral("Icon.iconset"), .extension = QStringLiteral("iconset"),
                              .folderOutput = true};
        int left = -1;
        const auto destination = askWith(request,
                                         {typeName(m_dir.path(), "Documents"), checkDirectory(path("Documents")),
                                          typeName(path("Documents"), "New")},
                                         &left);
        QCOMPARE(left, 0);
        // A new name needs no question; the extension is added.
        QCOMPARE(destination.path, path("Documents/New.iconset"));
    }

    void aFolderOutputWithoutExtensionMayBeOpenedInstead()
    {
        const Request request{.command = QStringLiteral("makeWebIcons"), .kind = Kind::NewPath,
                              .suggestedName = QStringLiteral("Web Clips"), .folderOutput = true};
        int left = -1;
        const auto destination = askWith(request,
                                         {typeName(m_dir.path(), "Documents"), answer("Open"),
                                          checkDirectory(path("Documents")), cancelChooser()},
                                         &left);
        QCOMPARE(left, 0);
        QVERIFY(destination.path.isEmpty());
    }

    void anExistingFileIsReplacedOnceTheUserAgrees()
    {
        const Request request{.command = QStringLiteral("makeICNS"), .kind = Kind::NewPath,
                              .suggestedName = QStringLiteral("Icon.icns"), .extension = QStringLiteral("icns")};
        int left = -1;
        // "Icon" means Icon.icns, which is there: asked about, though the name typed has no extension.
        auto destination = askWith(request, {typeName(m_dir.path(), "Icon"), answer("Cancel"), cancelChooser()}, &left);
        QCOMPARE(left, 0);
        QVERIFY(destination.path.isEmpty());
        destination = askWith(request, {typeName(m_dir.path(), "Icon"), answer("Replace")}, &left);
        QCOMPARE(left, 0);
        QCOMPARE(destination.path, path("Icon.icns"));
    }

    void theAppIconSetInsideAChosenFolder_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("the folder holding it") << "Assets";
        QTest::newRow("the set itself, by name") << "Assets/AppIcon.appiconset";
    }
    void theAppIconSetInsideAChosenFolder()
    {
        QFETCH(QString, chosen);
        const Request request{.command = QStringLiteral("makeAppIconset"), .kind = Kind::ExistingFolder,
                              .createdInside = QStringLiteral("AppIcon.appiconset")};
        int left = -1;
        auto destination = askWith(request, {typeName(m_dir.path(), path(chosen)), answer("Cancel"), cancelChooser()}, &left);
        QCOMPARE(left, 0);
        QVERIFY(destination.path.isEmpty());
        destination = askWith(request, {typeName(m_dir.path(), path(chosen)), answer("Replace")}, &left);
        QCOMPARE(left, 0);
        QCOMPARE(destination.path, path("Assets"));
        // A folder without one: no question.
        destination = askWith(request, {typeName(m_dir.path(), path("Documents"))}, &left);
        QCOMPARE(destination.path, path("Documents"));
    }

    void anImageSetTakesTheChosenFormat()
    {
        const Request request{.command = QStringLiteral("makeImageFromIcon"), .kind = Kind::NewImageSet,
                              .suggestedName = QStringLiteral("Icon Images"), .folderOutput = true};
        Step jpeg{Step::On::Chooser, [](QWidget *modal) {
                      auto *dialog = static_cast<QFileDialog *>(modal);
                      dialog->selectNameFilter(dialog->nameFilters().first());
                  }};
        int left = -1;
        const auto destination = askWith(request, {jpeg, typeName(m_dir.path(), "Set")}, &left);
        QCOMPARE(left, 0);
        QCOMPARE(destination.path, path("Set"));
        QCOMPARE(destination.format, 0);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(tst_QVExportDialog)
#include "tst_QVExportDialog.moc"
