#include "QVSplitterVC.h"

#include "QVTargets.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QSignalBlocker>

QVSplitterVC::QVSplitterVC(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QVSplitterVC"));
    auto *layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setFixedWidth(200);
    m_list->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_list);
    layout->addStretch(1);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= m_tabList.size() || row == m_currentActiveTab)
            return;
        m_currentActiveTab = row;
        Q_EMIT validationStateChanged();
    });
}

QVSplitterVC::~QVSplitterVC() = default;

void QVSplitterVC::setDelegate(QVSplitterVCDelegate *delegate)
{
    m_delegate = delegate;
}

QVSplitterVCDelegate *QVSplitterVC::delegate() const
{
    return m_delegate;
}

void QVSplitterVC::setGeneralImagePrototype(const platform::Image &image)
{
    m_generalImagePrototype = image;
}

platform::Image QVSplitterVC::generalImagePrototype() const
{
    return m_generalImagePrototype;
}

void QVSplitterVC::chooseTabType(unsigned targetMask)
{
    m_tabList.clear();
    for (int index = 0; index < 4; ++index) {
        if (targetMask & QVTargets::maskForIndex(index))
            m_tabList.append(Tab{QVTargets::identifierForIndex(index)});
    }
    m_currentActiveTab = 0;
    finishChange();
}

const QList<QVSplitterVC::Tab> &QVSplitterVC::tabList() const
{
    return m_tabList;
}

QStringList QVSplitterVC::tabIdentifiers() const
{
    QStringList identifiers;
    for (const Tab &tab : m_tabList)
        identifiers.append(tab.identifier);
    return identifiers;
}

int QVSplitterVC::currentActiveTab() const
{
    return m_currentActiveTab;
}

void QVSplitterVC::changeActiveTabByTag(int tag)
{
    const QString identifier = QVTargets::identifierForIndex(tag);
    int index = 0;
    for (int i = 0; i < m_tabList.size(); ++i) {
        if (!identifier.isEmpty() && m_tabList.at(i).identifier == identifier) {
            index = i;
            break;
        }
    }
    m_currentActiveTab = index;
    finishChange();
}

void QVSplitterVC::closeActiveTab()
{
    if (m_currentActiveTab >= 0 && m_currentActiveTab < m_tabList.size())
        removeTab(m_currentActiveTab);
}

void QVSplitterVC::closeAllTabs()
{
    m_tabList.clear();
    m_currentActiveTab = 0;
    finishChange();
    if (m_delegate)
        m_delegate->lastTabDidClose();
}

void QVSplitterVC::closeAllInactiveTabs()
{
    if (m_currentActiveTab < 0 || m_currentActiveTab >= m_tabList.size())
        return;
    const Tab active = m_tabList.at(m_currentActiveTab);
    m_tabList = {active};
    m_currentActiveTab = 0;
    finishChange();
}

int QVSplitterVC::activeDeviceType() const
{
    return m_activeDeviceType;
}

void QVSplitterVC::changeDeviceType(int deviceType)
{
    if (deviceType < 0 || deviceType > 2 || deviceType == m_activeDeviceType)
        return;
    m_activeDeviceType = deviceType;
    Q_EMIT validationStateChanged();
}

int QVSplitterVC::previewInDockState() const
{
    return m_previewInDockState;
}

void QVSplitterVC::previewInDockMacIcon(int state)
{
    m_previewInDockState = state;
}

void QVSplitterVC::removeTab(int index)
{
    // The closed tab was the active one: the first tab becomes active; a tab before the active
    // one moves the active index down with the rest of the list.
    const bool wasActive = index == m_currentActiveTab;
    m_tabList.removeAt(index);
    if (wasActive)
        m_currentActiveTab = 0;
    else if (index < m_currentActiveTab)
        --m_currentActiveTab;
    finishChange();
    if (m_tabList.isEmpty() && m_delegate)
        m_delegate->lastTabDidClose();
}

void QVSplitterVC::finishChange()
{
    reloadList();
    Q_EMIT validationStateChanged();
}

void QVSplitterVC::reloadList()
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const Tab &tab : m_tabList)
        m_list->addItem(tab.identifier);
    if (!m_tabList.isEmpty())
        m_list->setCurrentRow(m_currentActiveTab);
}
