#pragma once
// What an attachment row tells its owner: its remove button was pressed. Main thread.

class QVAttachmentCellView;

class QVAttachmentCellViewDelegate {
public:
    virtual ~QVAttachmentCellViewDelegate() = default;
    virtual void removeItem(QVAttachmentCellView *cell) = 0;
};
