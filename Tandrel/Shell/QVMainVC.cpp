#include "QVMainVC.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString interfaceString(const char *key)
{
    return QCoreApplication::translate("QVInterfaceString", key);
}

} // namespace

QVMainVC::QVMainVC(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QVMainVC"));
    auto *layout = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    updateStatus();
}

QVMainVC::~QVMainVC() = default;

void QVMainVC::setDelegate(QVMainVCDelegate *delegate)
{
    m_delegate = delegate;
}

QVMainVCDelegate *QVMainVC::delegate() const
{
    return m_delegate;
}

void QVMainVC::addNewImage(const QString &path)
{
    m_addedImagePaths.append(path);
    updateStatus();
}

QStringList QVMainVC::addedImagePaths() const
{
    return m_addedImagePaths;
}

void QVMainVC::openNewImage()
{
}

void QVMainVC::generateIcon(QObject *)
{
    if (m_delegate)
        m_delegate->showSplitter(m_targetMask);
}

void QVMainVC::readyClearSpace(QObject *)
{
}

void QVMainVC::activateTargetByID(int tag)
{
    unsigned mask = m_targetMask;
    if (tag == 100)
        mask = 0xF;
    else if (tag >= 101 && tag <= 104)
        mask |= 1u << (tag - 101);
    if (mask == m_targetMask)
        return;
    m_targetMask = mask;
    Q_EMIT validationStateChanged();
}

unsigned QVMainVC::targetMask() const
{
    return m_targetMask;
}

bool QVMainVC::hasToolImage() const
{
    return !m_toolImage.isNull();
}

bool QVMainVC::isNormalImage() const
{
    return m_isNormalImage;
}

platform::Image QVMainVC::generalToolImage() const
{
    return m_toolImage;
}

void QVMainVC::setToolImage(const platform::Image &image)
{
    m_toolImage = image;
    Q_EMIT validationStateChanged();
}

void QVMainVC::showReadyGenerateView()
{
    if (m_isNormalImage)
        return;
    m_isNormalImage = true;
    Q_EMIT validationStateChanged();
}

void QVMainVC::showAlertGenerateView()
{
    if (!m_isNormalImage)
        return;
    m_isNormalImage = false;
    Q_EMIT validationStateChanged();
}

void QVMainVC::updateStatus()
{
    if (m_addedImagePaths.isEmpty()) {
        m_status->setText(interfaceString("No image"));
        return;
    }
    m_status->setText(QFileInfo(m_addedImagePaths.constLast()).fileName());
}
