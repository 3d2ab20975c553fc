/*
 * Lays out a single attachment row and turns a click on its remove button into a call to the
 * delegate, which does the actual removal.
 */
#include "QVAttachmentCellView.h"

#include "QVAttachmentCellViewDelegate.h"
#include "QVButton.h"
#include "QVFeedbackResources.h"

#include <QHBoxLayout>
#include <QLabel>

QVAttachmentCellView::QVAttachmentCellView(QWidget *parent)
    : QWidget(parent)
    , m_fileNameTF(new QLabel(this))
    , m_fileSizeTF(new QLabel(this))
    , m_removeButton(new QVButton(this))
{
    setObjectName(QStringLiteral("ATTACHMENT_CELL"));
    m_fileNameTF->setObjectName(QStringLiteral("fileNameTF"));
    // Plain text keeps a file name that contains markup from being rendered as rich text.
    m_fileNameTF->setTextFormat(Qt::PlainText);
    // The label's width hint is ignored, so a long name cannot widen the row; the stretch of 1
    // below gives it whatever width the size and the button leave.
    m_fileNameTF->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_fileSizeTF->setObjectName(QStringLiteral("fileSizeTF"));
    m_fileSizeTF->setTextFormat(Qt::PlainText);
    m_fileSizeTF->setForegroundRole(QPalette::PlaceholderText);
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    m_removeButton->setButtonStyle(QStringLiteral("text"));
    m_removeButton->setTitle(QVFeedbackResources::interfaceString(QStringLiteral("Remove")));
    m_removeButton->setAccessibleName(m_removeButton->title());
    m_removeButton->setMinimumSize(64, 22);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_fileNameTF, 1);
    layout->addWidget(m_fileSizeTF);
    layout->addWidget(m_removeButton);
    connect(m_removeButton, &QVButton::triggered, this, [this](QVButton *button) { removeCell(button); });
}

QVAttachmentCellView::~QVAttachmentCellView() = default;

void QVAttachmentCellView::removeCell(QObject *)
{
    // Without a delegate the click does nothing.
    if (m_delegate)
        m_delegate->removeItem(this);
}
