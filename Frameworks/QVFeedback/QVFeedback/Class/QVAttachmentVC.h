#pragma once
// QVAttachmentVC: the attachments popover of the feedback window: one row per file with its
// name, size and a remove button, an Add button that opens a file panel, and Close (whose
// action is the window's closeAttachments). The files stay within QVFeedbackUpload's limit of
// 3,145,728 bytes: the panel enables only files below it, and when the files together reach it
// the popover is over the limit (Add and Close disabled, the size line red with the total)
// until rows are removed.
//
// The list is the window's: the window gives a new empty one at every form reset and takes it
// over when the popover closes.
//
// Threading: main thread; the file panel runs modally.

#include "QVAttachmentCellViewDelegate.h"
#include "QVAttachmentEntry.h"
#include "QVFeedbackExport.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QStandardItemModel;
class QVAttachmentCellView;
class QVButton;
class QVTableViewWithEmptyHolder;

namespace Ui {
class QVAttachment;
}

class QVFEEDBACK_EXPORT QVAttachmentVC : public QWidget, public QVAttachmentCellViewDelegate {
    Q_OBJECT

public:
    explicit QVAttachmentVC(QWidget *parent = nullptr);
    ~QVAttachmentVC() override;

    QList<QVAttachmentEntry> fileList() const { return m_fileList; }
    // Replaces the list and loads the rows anew.
    void setFileList(const QList<QVAttachmentEntry> &fileList);

    QLabel *attachmentsSizeLabel() const;
    QLabel *emptyLabel() const;
    QVTableViewWithEmptyHolder *attachmentTableView() const;
    QVButton *closeAttachmentsButton() const;
    QVButton *addAttachmentsButton() const;

    // Each time the popover shows: its texts, the normal state, the rows loaded anew.
    void viewWillAppear();
    // The Add button: the file panel, then addFiles with what was chosen.
    void addAttachments(QObject *sender);
    // Appends an entry per file, in order, then checks the total. A file whose size cannot be
    // read is not added (logged).
    void addFiles(const QList<QUrl> &urls);
    // The normal or the over-limit state from the list.
    void checkTotalAttachment();
    bool isOverLimit() const { return m_overLimit; }
    // QVAttachmentCellViewDelegate: removes that row's entry (a row no longer listed: nothing).
    void removeItem(QVAttachmentCellView *cell) override;

    // The file panel's rule: an item below the limit is enabled (folders too, for browsing).
    static bool shouldEnableURL(const QUrl &url);
    // The size as the list shows it: binary units (1 KB = 1,024 bytes).
    static QString formattedSize(qint64 bytes);

    // The row view of a listed entry (null past the end).
    QVAttachmentCellView *cellAt(int row) const;

    // What the Add button runs to choose files (the file panel); empty means cancelled.
    using FileChooser = std::function<QList<QUrl>(QWidget *parent)>;
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

private:
    void reloadData();
    void initializeAttachmentLocalize();
    void setNormalState();
    static QList<QUrl> runFilePanel(QWidget *parent);

    std::unique_ptr<Ui::QVAttachment> ui;
    QStandardItemModel *m_model;
    QList<QVAttachmentEntry> m_fileList;
    bool m_overLimit = false;
    FileChooser m_fileChooser;
};
