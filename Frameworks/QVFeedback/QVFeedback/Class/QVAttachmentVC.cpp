/*
 * Keeps three things in step: the list of entries, a one-column item model with one item per
 * entry, and a cell widget laid over each item. m_fileList is the source; reloadData rebuilds the
 * model and the cells from it, so a row number stands for the same entry in all three. Adding runs
 * from the chooser through addFiles, which appends and reloads, to checkTotalAttachment; removing
 * runs from a cell's delegate call through removeItem to the same check. That check is what raises
 * the over-limit state, and setNormalState clears it.
 */
#include "QVAttachmentVC.h"

#include "QVAttachmentCellView.h"
#include "QVButton.h"
#include "QVFeedbackResources.h"
#include "QVFeedbackUpload.h"
#include "QVTableViewWithEmptyHolder.h"

#include "ui_QVAttachment.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QLoggingCategory>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

Q_LOGGING_CATEGORY(lcAttachments, "tandrel.feedback.attachments")

namespace {

using QVFeedbackResources::interfaceString;

// The file panel's items: files at or over the limit are shown dimmed and cannot be chosen.
class LimitProxyModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
        // With any other source model there is no path to measure, so the flags stay as they are.
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files)
            return flags;
        // The file model understands its own indexes, not the proxy's, so the index is mapped
        // before its path is asked for.
        const QModelIndex source = mapToSource(index);
        if (!QVAttachmentVC::shouldEnableURL(QUrl::fromLocalFile(files->filePath(source))))
            flags &= ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return flags;
    }
};

} // namespace

QVAttachmentVC::QVAttachmentVC(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::QVAttachment>())
    , m_model(new QStandardItemModel(this))
{
    // Creates the widgets that the lines below reach through ui, so it has to come first.
    ui->setupUi(this);
    QVTableViewWithEmptyHolder *table = ui->attachmentTableView;
    table->setModel(m_model);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(30);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setShowGrid(false);
    table->setEmptyPlaceholder(ui->emptyLabel);
    connect(ui->addAttachmentsButton, &QVButton::triggered, this, [this](QVButton *sender) { addAttachments(sender); });
    initializeAttachmentLocalize();
    setNormalState();
    reloadData();
}

// Defined here, where Ui::QVAttachment is a complete type; the header has just a forward
// declaration, with which unique_ptr could not delete it.
QVAttachmentVC::~QVAttachmentVC() = default;

QLabel *QVAttachmentVC::attachmentsSizeLabel() const { return ui->attachmentsSizeLabel; }
QLabel *QVAttachmentVC::emptyLabel() const { return ui->emptyLabel; }
QVTableViewWithEmptyHolder *QVAttachmentVC::attachmentTableView() const { return ui->attachmentTableView; }
QVButton *QVAttachmentVC::closeAttachmentsButton() const { return ui->closeAttachmentsButton; }
QVButton *QVAttachmentVC::addAttachmentsButton() const { return ui->addAttachmentsButton; }

void QVAttachmentVC::setFileList(const QList<QVAttachmentEntry> &fileList)
{
    m_fileList = fileList;
    reloadData();
}

void QVAttachmentVC::initializeAttachmentLocalize()
{
    ui->closeAttachmentsButton->setTitle(interfaceString(QStringLiteral("Close")));
    ui->addAttachmentsButton->setTitle(interfaceString(QStringLiteral("Add")));
    ui->closeAttachmentsButton->setAccessibleName(ui->closeAttachmentsButton->title());
    ui->addAttachmentsButton->setAccessibleName(ui->addAttachmentsButton->title());
    ui->emptyLabel->setText(interfaceString(QStringLiteral("Empty label")));
    ui->attachmentTableView->setAccessibleName(interfaceString(QStringLiteral("Attachments")));
}

void QVAttachmentVC::setNormalState()
{
    // Besides clearing the flag this undoes each thing checkTotalAttachment changes for the
    // over-limit state: both buttons, the colour and the text of the size line. A change made
    // there needs its counterpart here.
    m_overLimit = false;
    ui->addAttachmentsButton->setEnabled(true);
    ui->closeAttachmentsButton->setEnabled(true);
    QPalette palette = ui->attachmentsSizeLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    ui->attachmentsSizeLabel->setPalette(palette);
    ui->attachmentsSizeLabel->setText(interfaceString(QStringLiteral("Attachment size limit")));
}

void QVAttachmentVC::viewWillAppear()
{
    // The size line's text is not among those set here; setNormalState sets it, so both calls are
    // needed to bring all texts up to date.
    initializeAttachmentLocalize();
    setNormalState();
    reloadData();
}

void QVAttachmentVC::addAttachments(QObject *)
{
    const QList<QUrl> chosen = m_fileChooser ? m_fileChooser(this) : runFilePanel(this);
    if (chosen.isEmpty())
        return;
    addFiles(chosen);
}

QList<QUrl> QVAttachmentVC::runFilePanel(QWidget *parent)
{
    QFileDialog panel(parent->window());
    panel.setFileMode(QFileDialog::ExistingFiles);
    // Qt's own dialog, whose list can dim the files over the limit.
    panel.setOption(QFileDialog::DontUseNativeDialog);
    // Keeps the panel from renaming or deleting files and from making folders.
    panel.setOption(QFileDialog::ReadOnly);
    // The panel is the proxy's parent, so the proxy is deleted with it when this function returns.
    panel.setProxyModel(new LimitProxyModel(&panel));
    if (panel.exec() != QDialog::Accepted)
        return {};
    return panel.selectedUrls();
}

void QVAttachmentVC::addFiles(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        const QFileInfo info(url.toLocalFile());
        // toLocalFile gives an empty path for a URL that is not local, so such a URL is refused
        // along with files that are gone. The loop goes on with the next one.
        if (!url.isLocalFile() || !info.exists()) {
            qCWarning(lcAttachments).noquote() << "cannot read the size of" << url.toDisplayString() << "; not attached";
            continue;
        }
        QVAttachmentEntry entry;
        entry.fileName = info.fileName();
        entry.fileURL = url;
        entry.fileSizeRAW = info.size();
        entry.fileSize = formattedSize(entry.fileSizeRAW);
        // Nothing looks for duplicates: a file chosen twice gets two rows and counts twice in the
        // total.
        m_fileList.append(entry);
        reloadData();
    }
    // Run even when every file was skipped, and once for the whole batch, so files that are each
    // below the limit can still put the popover over it together.
    checkTotalAttachment();
}

void QVAttachmentVC::checkTotalAttachment()
{
    qint64 sum = 0;
    for (const QVAttachmentEntry &entry : std::as_const(m_fileList))
        sum += entry.fileSizeRAW;
    // The limit itself is already too much: 2,000,000 and 1,145,728 bytes make exactly 3,145,728
    // and count as over, while one byte less is still normal. The sum uses the sizes stored when
    // the files were added, not the files as they are now.
    if (sum < QVFeedbackUpload::kAttachmentsLimit) {
        setNormalState();
        return;
    }
    m_overLimit = true;
    ui->closeAttachmentsButton->setEnabled(false);
    QPalette palette = ui->attachmentsSizeLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    ui->attachmentsSizeLabel->setPalette(palette);
    ui->attachmentsSizeLabel->setText(
        QVFeedbackResources::withName(interfaceString(QStringLiteral("Attention")), formattedSize(sum)));
    ui->addAttachmentsButton->setEnabled(false);
}

void QVAttachmentVC::removeItem(QVAttachmentCellView *cell)
{
    // The row is searched by widget at the time of the call, because removing an earlier row
    // shifts the numbers of those after it.
    int row = -1;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (cellAt(r) == cell) {
            row = r;
            break;
        }
    }
    // Covers a cell that is no longer in the table, and keeps removeAt within the list should the
    // model have more rows than the list.
    if (row < 0 || row >= m_fileList.size())
        return;
    m_fileList.removeAt(row);
    ui->attachmentTableView->removeRowsAtIndexes({row}, QVTableViewWithEmptyHolder::RowAnimation::Fade);
    // Removing may bring the total back below the limit, which enables Add and Close again.
    checkTotalAttachment();
}

QVAttachmentCellView *QVAttachmentVC::cellAt(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    return qobject_cast<QVAttachmentCellView *>(ui->attachmentTableView->indexWidget(m_model->index(row, 0)));
}

void QVAttachmentVC::reloadData()
{
    // clear drops the columns as well as the rows, hence the column count set again after it.
    m_model->clear();
    m_model->setColumnCount(1);
    for (const QVAttachmentEntry &entry : std::as_const(m_fileList)) {
        auto *item = new QStandardItem;
        item->setEditable(false);
        // The item has no display text, since the cell widget shows the name; this gives assistive
        // tools a name for the row.
        item->setData(entry.fileName, Qt::AccessibleTextRole);
        m_model->appendRow(item);
    }
    ui->attachmentTableView->reloadData();
    for (int row = 0; row < m_fileList.size(); ++row) {
        // Cells are set after the model is filled, because setIndexWidget needs a valid index. The
        // view takes ownership of the cell, so nothing here deletes it, and a cell pointer must
        // not be kept across a reload.
        auto *cell = new QVAttachmentCellView;
        cell->setDelegate(this);
        cell->fileNameTF()->setText(m_fileList.at(row).fileName);
        cell->fileSizeTF()->setText(m_fileList.at(row).fileSize);
        ui->attachmentTableView->setIndexWidget(m_model->index(row, 0), cell);
    }
}

bool QVAttachmentVC::shouldEnableURL(const QUrl &url)
{
    const QFileInfo info(url.toLocalFile());
    // Folders and items that cannot be read count as 0 bytes and so stay enabled; addFiles refuses
    // those that do not exist. A file of 3,145,727 bytes is enabled, one of 3,145,728 is not.
    qint64 size = 0;
    if (info.exists())
        size = info.isDir() ? 0 : info.size();
    else
        qCWarning(lcAttachments).noquote() << "cannot read the attributes of" << url.toDisplayString();
    return size < QVFeedbackUpload::kAttachmentsLimit;
}

QString QVAttachmentVC::formattedSize(qint64 bytes)
{
    // One decimal place, in the default locale's number format: 1,536 bytes read "1.5 KB" in
    // English.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}
