#pragma once
// QVAttachmentCellView: one row of the attachments list: the file's name, its size and a button
// that removes it (removeCell: the delegate's removeItem with this row). Main thread; the list
// owns its rows, the delegate is not owned.

#include "QVFeedbackExport.h"

#include <QWidget>

class QLabel;
class QVAttachmentCellViewDelegate;
class QVButton;

class QVFEEDBACK_EXPORT QVAttachmentCellView : public QWidget {
    Q_OBJECT

public:
    explicit QVAttachmentCellView(QWidget *parent = nullptr);
    ~QVAttachmentCellView() override;

    QLabel *fileNameTF() const { return m_fileNameTF; }
    QLabel *fileSizeTF() const { return m_fileSizeTF; }
    QVButton *removeButton() const { return m_removeButton; }

    QVAttachmentCellViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVAttachmentCellViewDelegate *delegate) { m_delegate = delegate; }

    void removeCell(QObject *sender);

private:
    QLabel *m_fileNameTF;
    QLabel *m_fileSizeTF;
    QVButton *m_removeButton;
    QVAttachmentCellViewDelegate *m_delegate = nullptr;
};
