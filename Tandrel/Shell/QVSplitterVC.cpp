#include "QVSplitterVC.h"

#include "ui_QVSplitter.h"

#include "QVHLView.h"
#include "QVMacVC.h"
#include "QVMobileVC.h"
#include "QVPanelFactory.h"
#include "QVProgressIndicator.h"
#include "QVProgressingNotification.h"
#include "QVTableRowView.h"
#include "QVTargetCellView.h"
#include "QVTargets.h"
#include "QVTransition.h"
#include "QVWatchVC.h"
#include "QVWebVC.h"

#include "AnimationContext.h"
#include "Fonts.h"
#include "NSAnimationContextBlocks.h"
#include "ViewAnimator.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSplitter, "tandrel.shell.splitter")

QVSplitterVC::QVSplitterVC(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::QVSplitter>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("QVSplitterVC"));

    // The heading is spaced out by one pixel a letter, as the source-image view's.
    QFont heading = platform::fontNamed(QStringLiteral("HelveticaNeue"), 13);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    ui->targetLabel->setFont(heading);

    auto *rows = new QVBoxLayout(ui->splitterTableView);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The stretch stays behind the rows, which reloadData() inserts by index, and keeps them
    // packed at the top.
    rows->addStretch(1);

    // The panels are placed by frame: they follow the panel area's size themselves.
    ui->generalSplitterView->installEventFilter(this);
    // This filter lets eventFilter() see the arrow keys pressed while the list has the focus.
    ui->splitterTableView->installEventFilter(this);

    platform::NotificationCenter::defaultCenter().addObserver(
        kQVProgressingNotification, nullptr, this,
        [this](const platform::Notification &notification) { progressingDidChange(notification); });
}

QVSplitterVC::~QVSplitterVC()
{
    // Rows first, so no cell calls back into a half-destroyed controller.
    for (QVTableRowView *row : std::as_const(m_rows)) {
        if (auto *cell = qobject_cast<QVTargetCellView *>(row->cell()))
            cell->setTargetDelegate(nullptr);
    }
    for (const QPointer<QVPanelVC> &panel : m_panels) {
        if (panel) {
            panel->destroyPlugIn();
            delete panel.data();
        }
    }
}

void QVSplitterVC::setDelegate(QVSplitterVCDelegate *delegate)
{
    // A plain pointer that is not owned; null is allowed, since it is tested before each call.
    m_delegate = delegate;
}

QVSplitterVCDelegate *QVSplitterVC::delegate() const
{
    return m_delegate;
}

void QVSplitterVC::setGeneralImagePrototype(const platform::Image &image)
{
    // A panel takes this image when it is created, so setting another one here does not reach
    // panels that already exist.
    m_generalImagePrototype = image;
}

platform::Image QVSplitterVC::generalImagePrototype() const
{
    return m_generalImagePrototype;
}

QLabel *QVSplitterVC::targetLabel() const
{
    return ui->targetLabel;
}

QWidget *QVSplitterVC::generalSplitterView() const
{
    return ui->generalSplitterView;
}

QWidget *QVSplitterVC::splitterTableView() const
{
    return ui->splitterTableView;
}

QVHLView *QVSplitterVC::bottomSeparator() const
{
    return ui->bottomSeparator;
}

// ---- the tab list ------------------------------------------------------------------------------

void QVSplitterVC::chooseTabType(unsigned targetMask)
{
    m_tabList.clear();
    for (int index = 0; index < QVTargets::Count; ++index) {
        if (!(targetMask & QVTargets::maskForIndex(index)))
            continue;
        const bool first = m_tabList.isEmpty();
        m_tabList.append(Tab{QVTargets::identifierForIndex(index), {}, nullptr});
        if (first) {
            m_selectedTargetType = index;
            (this->*showOperationForTarget(m_tabList.first().identifier))();
        }
    }
    m_currentActiveTab = 0;
    reloadData();
    m_selectedRow = m_tabList.isEmpty() ? -1 : 0;
    if (m_selectedRow == 0)
        m_rows.first()->setSelected(true);
    updateOnOffButtons();
    Q_EMIT validationStateChanged();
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

int QVSplitterVC::tableHeightForTabCount(int count)
{
    static constexpr int kHeights[] = {0, 103, 209, 315, 420};
    // Counts outside 0 to 4 are clamped: 6 gives 420 and -1 gives 0.
    return kHeights[qBound(0, count, 4)];
}

int QVSplitterVC::tableHeight() const
{
    // setTableHeight() fixes the minimum and maximum together, so the maximum reads back the
    // height last set. The close animation drives this value as the "tableHeight" property.
    return ui->splitterTableView->maximumHeight();
}

void QVSplitterVC::setTableHeight(int height)
{
    ui->splitterTableView->setFixedHeight(qMax(0, height));
    // The list's containers and the separator below follow the new height.
    for (QWidget *widget : {ui->tableContainer, ui->tabColumn, static_cast<QWidget *>(ui->bottomSeparator)}) {
        widget->updateGeometry();
        widget->update();
    }
}

void QVSplitterVC::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    viewDidAppear();
}

void QVSplitterVC::viewDidAppear()
{
    setTableHeight(tableHeightForTabCount(int(m_tabList.size())));
    ui->splitterTableView->setFocus(Qt::OtherFocusReason);
    // Once the window has given the tabs their frame (the swap sets it after showing them).
    QTimer::singleShot(0, this, [this] {
        if (!m_tabList.isEmpty())
            fitToPanel(panelOfTarget(m_tabList.at(qBound(0, m_currentActiveTab, int(m_tabList.size()) - 1)).identifier));
    });
}

bool QVSplitterVC::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->splitterTableView && event->type() == QEvent::KeyPress) {
        // The list has the keyboard focus: the arrow keys move the selection from tab to tab.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const int step = key == Qt::Key_Up ? -2 : 2;
            const int row = m_selectedRow < 0 ? 0 : m_selectedRow + step;
            if (row >= 0 && row < m_rows.size() && row != m_selectedRow)
                selectRow(row);
            return true;
        }
    }
    if (watched == ui->generalSplitterView && event->type() == QEvent::LayoutRequest) {
        // The shown panel's own minimum has changed (the iOS panel's device family).
        for (const QPointer<QVPanelVC> &panel : m_panels) {
            if (panel && panel->parentWidget() == ui->generalSplitterView && panel->isVisibleTo(this))
                fitToPanel(panel);
        }
    }
    if (watched == ui->generalSplitterView && event->type() == QEvent::Resize) {
        const QRect bounds = ui->generalSplitterView->rect();
        for (const QPointer<QVPanelVC> &panel : m_panels) {
            if (panel && panel->parentWidget() == ui->generalSplitterView)
                panel->setGeometry(bounds);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- panels --------------------------------------------------------------------------------------

QVSplitterVC::ShowOperation QVSplitterVC::showOperationForTarget(const QString &identifier)
{
    // Returns a pointer to a member function, which each tab keeps as its show operation; an
    // unknown identifier gives null, so callers must test it unless the identifier came from a
    // valid index.
    switch (QVTargets::indexOfIdentifier(identifier)) {
    case 0: return &QVSplitterVC::showMacView;
    case 1: return &QVSplitterVC::showMobileView;
    case 2: return &QVSplitterVC::showWatchView;
    case 3: return &QVSplitterVC::showWebView;
    default: return nullptr;
    }
}

QVMacVC *QVSplitterVC::macVC() const { return qobject_cast<QVMacVC *>(m_panels[QVTargets::Mac]); }
QVMobileVC *QVSplitterVC::mobileVC() const { return qobject_cast<QVMobileVC *>(m_panels[QVTargets::iOS]); }
QVWatchVC *QVSplitterVC::watchVC() const { return qobject_cast<QVWatchVC *>(m_panels[QVTargets::Watch]); }
QVWebVC *QVSplitterVC::webVC() const { return qobject_cast<QVWebVC *>(m_panels[QVTargets::Web]); }

QVPanelVC *QVSplitterVC::panelOfTarget(const QString &identifier) const
{
    const int index = QVTargets::indexOfIdentifier(identifier);
    return index < 0 ? nullptr : m_panels[size_t(index)].data();
}

void QVSplitterVC::showPanelOfTarget(int index)
{
    if (index < 0 || index >= QVTargets::Count)
        return;
    QPointer<QVPanelVC> &panel = m_panels[size_t(index)];
    if (!panel) {
        panel = QVPanelFactory::make(index);
        panel->setSourceImage(m_generalImagePrototype);
        panel->loadView();
        connect(panel, &QVPanelVC::validationStateChanged, this, &QVSplitterVC::validationStateChanged);
    }
    showPanel(panel);
}

void QVSplitterVC::showPanel(QVPanelVC *panel)
{
    // The swap may come on a later turn; by then the tab may have closed. The handler starts
    // the panel only if it still lives and has not been destroyed.
    QVTransition::sharedTransition()->showChooseView(panel, ui->generalSplitterView, false, panel->startHandler());
    fitToPanel(panel);
}

void QVSplitterVC::fitToPanel(QVPanelVC *panel)
{
    // The panels are placed by frame, so their minimum size reaches no layout above them: the
    // tabs take the panel's minimum beside the tab column as their own, which the document
    // window keeps as its least size (a window that holds the tabs itself grows to it).
    if (!panel)
        return;
    const QSize panelMinimum = panel->minimumSizeHint().expandedTo(panel->minimumSize());
    setMinimumSize(ui->tabColumn->minimumWidth() + panelMinimum.width(),
                   qMax(ui->tabColumn->minimumSizeHint().height(), panelMinimum.height()));
}

void QVSplitterVC::retirePanel(QVPanelVC *panel)
{
    if (!panel)
        return;
    // The plug-in link goes first (nothing the renderer has queued reaches the panel), then the
    // view leaves the screen and takes no more input, and the object goes on a later turn, in
    // case this runs from inside one of the panel's own calls.
    panel->destroyPlugIn();
    panel->setEnabled(false);
    panel->hide();
    panel->deleteLater();
}

void QVSplitterVC::destroyPanelOfTarget(const QString &identifier)
{
    const int index = QVTargets::indexOfIdentifier(identifier);
    if (index < 0)
        return;
    // The destroy operation (destroyMacIcon, ...) is the panel's destroyPlugIn.
    QVPanelVC *panel = m_panels[size_t(index)];
    m_panels[size_t(index)] = nullptr;
    retirePanel(panel);
}

void QVSplitterVC::destroyAllPanels()
{
    for (const QVTarget &target : QVTargets::all())
        destroyPanelOfTarget(target.identifier);
}

// ---- the table -----------------------------------------------------------------------------------

int QVSplitterVC::numberOfRows() const
{
    // There is a separator between neighbours but none after the last tab: three tabs make five
    // rows, one tab makes one.
    return m_tabList.isEmpty() ? 0 : int(m_tabList.size()) * 2 - 1;
}

QVTableRowView *QVSplitterVC::rowView(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

int QVSplitterVC::heightOfRow(int row)
{
    return row % 2 == 0 ? kTabRowHeight : kSeparatorRowHeight;
}

bool QVSplitterVC::shouldSelectRow(int row)
{
    return row % 2 == 0;
}

void QVSplitterVC::reloadData()
{
    // The old rows are deleted on a later turn and stay in the layout until then. The new ones are
    // inserted from index 0, ahead of them.
    discardRows(m_rows);
    m_rows.clear();
    auto *layout = static_cast<QVBoxLayout *>(ui->splitterTableView->layout());
    for (int row = 0; row < numberOfRows(); ++row) {
        auto *rowView = new QVTableRowView(ui->splitterTableView);
        rowView->setFixedHeight(heightOfRow(row));
        m_rows.append(rowView);
        layout->insertWidget(row, rowView);
    }
    // The table shows every row at once, so every cell is made now.
    for (int row = 0; row < numberOfRows(); ++row)
        viewForRow(row);
    setTableHeight(tableHeightForTabCount(int(m_tabList.size())));
}

void QVSplitterVC::discardRows(const QList<QVTableRowView *> &rows)
{
    for (QVTableRowView *row : rows) {
        // The close animation passes guarded pointers, which are null if a row was deleted in the
        // meantime.
        if (!row)
            continue;
        if (auto *cell = qobject_cast<QVTargetCellView *>(row->cell()))
            cell->setTargetDelegate(nullptr);
        row->setEnabled(false);
        row->hide();
        // Deferred, because a reload can start from a signal sent by one of these cells.
        row->deleteLater();
    }
}

QWidget *QVSplitterVC::viewForRow(int row)
{
    QVTableRowView *rowView = this->rowView(row);
    if (!rowView)
        return nullptr;
    // A row's cell is built once; asking again returns the same one without connecting its signals
    // twice.
    if (rowView->cell())
        return rowView->cell();
    if (row % 2 == 1) {
        rowView->setCell(QVTargetCellView::makeSeparatorCell());
        return rowView->cell();
    }
    // Halving the row gives the tab: row 4 belongs to tab 2.
    Tab &tab = m_tabList[row / 2];
    QVTargetCellView *cell = QVTargetCellView::makeCell(QVTargetCellView::cellIdentifierForTarget(tab.identifier),
                                                        QVTargetCellView::List::Tabs);
    connect(cell, &QVTargetCellView::rowClicked, this, &QVSplitterVC::rowClicked);
    // In the tab list the on/off button only shows which tab is selected: a click on it selects
    // the tab like a click on the row, and the buttons are set again from the selection.
    if (QVImageButton *button = cell->targetTypeButton()) {
        const QPointer<QVTargetCellView> guard(cell);
        connect(button, &QVImageButton::triggered, this, [this, guard] {
            if (!guard)
                return;
            rowClicked(guard);
            updateOnOffButtons();
        });
    }
    // The indicator stays hidden until progressingDidChange() receives a show notification for
    // this target.
    if (cell->progress())
        cell->progress()->hide();
    if (cell->closeTargetSectionButton())
        cell->closeTargetSectionButton()->hide();
    rowView->setCell(cell);
    if (tab.cell != cell)
        tab.cell = cell;
    // Tabs enter the list without a show operation and get it here, so a tab whose row has not
    // been built can be made active but shows no panel.
    if (!tab.show)
        tab.show = showOperationForTarget(tab.identifier);
    if (cell->targetTypeButton())
        cell->targetTypeButton()->setState(QVTargets::indexOfIdentifier(tab.identifier) == m_selectedTargetType ? 1 : 0);
    cell->setTargetDelegate(this);
    // tabDidClose() compares this identifier with the list to find the tab a cell stands for.
    cell->setTabTypeID(tab.identifier);
    return cell;
}

void QVSplitterVC::rowClicked(QVTargetCellView *cell)
{
    // Rows on their way out are no longer in m_rows: their clicks select nothing.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row)->cell() == cell) {
            selectRow(row);
            return;
        }
    }
}

void QVSplitterVC::selectRow(int row)
{
    // Separators and rows out of range are refused. Selecting the current row again is not
    // filtered out: the whole path runs once more and reuses the existing panel.
    if (row < 0 || row >= m_rows.size() || !shouldSelectRow(row))
        return;
    m_selectedRow = row;
    for (int other = 0; other < m_rows.size(); ++other)
        m_rows.at(other)->setSelected(other == row);
    tableViewSelectionDidChange();
}

void QVSplitterVC::tableViewSelectionDidChange()
{
    if (m_selectedRow < 0 || m_selectedRow % 2 == 1 || m_selectedRow / 2 >= m_tabList.size())
        return;
    m_currentActiveTab = m_selectedRow / 2;
    const Tab &tab = m_tabList.at(m_currentActiveTab);
    if (!tab.show) {
        // Its row has not been made: recorded as active, nothing shown.
        Q_EMIT validationStateChanged();
        return;
    }
    // Copied before the call, because `tab` refers into the list and would not outlive a change to
    // it.
    const QString identifier = tab.identifier;
    (this->*tab.show)();
    m_selectedTargetType = QVTargets::indexOfIdentifier(identifier);
    updateOnOffButtons();
    Q_EMIT validationStateChanged();
}

void QVSplitterVC::updateOnOffButtons()
{
    const QString selected = QVTargets::identifierForIndex(m_selectedTargetType);
    for (const Tab &tab : std::as_const(m_tabList)) {
        if (tab.cell && tab.cell->targetTypeButton())
            tab.cell->targetTypeButton()->setState(tab.identifier == selected ? 1 : 0);
    }
}

void QVSplitterVC::changeActiveTabByTag(int tag)
{
    // Turns a menu tag into a position in the list. With OS X and Watch open, tag 2 finds index 1
    // and selects row 2. A tag whose target has no tab falls back to the first tab; with no rows
    // at all, selectRow() refuses and nothing is selected.
    const QString identifier = QVTargets::identifierForIndex(tag);
    int index = 0;
    for (int i = 0; i < m_tabList.size(); ++i) {
        if (!identifier.isEmpty() && m_tabList.at(i).identifier == identifier) {
            index = i;
            break;
        }
    }
    m_currentActiveTab = index;
    m_selectedRow = -1;
    selectRow(2 * index);
}

// ---- closing -------------------------------------------------------------------------------------

void QVSplitterVC::tabDidClose(QVTargetCellView *cell)
{
    if (!cell)
        return;
    for (int index = 0; index < m_tabList.size(); ++index) {
        // The cell must match as well as the identifier, so a cell left over from an earlier row
        // cannot close a newer tab for the same target.
        if (m_tabList.at(index).identifier == cell->tabTypeID() && m_tabList.at(index).cell == cell) {
            closeTabAt(index);
            return;
        }
    }
    // A row already closed (its close button pressed again during its animation): nothing.
}

// Removes one tab from the model first, then brings selection, rows, panel and delegate into line
// with it. `n` is the count before removal, and the row arithmetic below relies on that.
void QVSplitterVC::closeTabAt(int i)
{
    const int n = int(m_tabList.size());
    if (i < 0 || i >= n)
        return;
    const QString identifier = m_tabList.takeAt(i).identifier;

    const bool wasSelected = m_selectedRow >= 0 && i == m_selectedRow / 2;
    // Indexes behind the closed tab move down by one tab, or two rows. With tab 2 active on row 4,
    // closing tab 0 leaves tab 1 active on row 2.
    if (i < m_currentActiveTab)
        --m_currentActiveTab;
    if (wasSelected) {
        // Nothing is selected while the tab's row slides away; the animation's completion chooses
        // the next tab.
        m_currentActiveTab = 0;
        m_selectedRow = -1;
    } else if (m_selectedRow > 2 * i) {
        m_selectedRow -= 2;
    }

    if (n == 1 || m_rows.size() != 2 * n - 1) {
        // The only tab (or a table that no longer matches the list, after Close All): no
        // animation, the rows just go.
        discardRows(m_rows);
        m_rows.clear();
        if (!m_tabList.isEmpty())
            reloadData();
    } else {
        // The tab's row slides up and the separator next to it fades; both leave the table's
        // rows at once, so that every later close or click sees the list as it now is.
        const int tabRow = 2 * i;
        // The separator below goes with the tab, except for the last tab, which takes the one
        // above. Of three tabs, closing index 0 removes rows 0 and 1, and closing index 2 removes
        // rows 4 and 3; three rows remain either way.
        const int separatorRow = i != n - 1 ? 2 * i + 1 : 2 * i - 1;
        QVTableRowView *slidingRow = m_rows.at(tabRow);
        QVTableRowView *fadingRow = m_rows.at(separatorRow);
        // The higher index goes first, so that the lower one still points at the right row.
        m_rows.removeAt(qMax(tabRow, separatorRow));
        m_rows.removeAt(qMin(tabRow, separatorRow));
        for (QVTableRowView *row : {slidingRow, fadingRow}) {
            if (auto *dyingCell = qobject_cast<QVTargetCellView *>(row->cell()))
                dyingCell->setTargetDelegate(nullptr);
            row->setEnabled(false);
            // Rows are made with a fixed height, which also sets their minimum; without lowering
            // it, animating the maximum height could not shrink them.
            row->setMinimumHeight(0);
        }
        // The completion runs after the animation, when the controller or either row may already
        // be gone, so it holds guarded pointers only.
        const QPointer<QVSplitterVC> self(this);
        const QPointer<QVTableRowView> sliding(slidingRow), fading(fadingRow);
        const int remaining = int(m_tabList.size());
        ++m_runningCloseAnimations;
        // The first block is the completion, the second sets the values to animate towards.
        NSAnimationContextBlocks::groupWithDuration(
            kCloseDuration, QStringLiteral("easeOut"),
            [self, sliding, fading, wasSelected] {
                if (!self)
                    return;
                self->discardRows({sliding, fading});
                --self->m_runningCloseAnimations;
                // Row 0 is chosen only if nothing was selected during the animation, so a tab the
                // user clicked meanwhile is kept.
                if (wasSelected && self->m_selectedRow < 0)
                    self->selectRow(0);
                Q_EMIT self->validationStateChanged();
            },
            [this, slidingRow, fadingRow, remaining] {
                platform::AnimationContext::animate(slidingRow, "maximumHeight", 0);
                platform::ViewAnimator::setAlphaValue(fadingRow, 0.0);
                platform::AnimationContext::animate(fadingRow, "maximumHeight", 0);
                // Going from three tabs to two takes the list from 315 to 209 while the rows
                // collapse.
                platform::AnimationContext::animate(this, "tableHeight", tableHeightForTabCount(remaining));
            });
    }

    // The panel is retired right away and does not wait for the row animation.
    destroyPanelOfTarget(identifier);
    Q_EMIT validationStateChanged();
    // The delegate is called last, with list, selection and panels already settled, because it may
    // drop the tabs in response.
    if (m_tabList.isEmpty() && m_delegate)
        m_delegate->lastTabDidClose();
}

void QVSplitterVC::closeActiveTab()
{
    if (!canTabClose())
        return;
    // The tab is found by the selected target, not by the active index. While that tab is already
    // closing, its identifier is no longer in the list, so a second request closes nothing.
    const QString selected = QVTargets::identifierForIndex(m_selectedTargetType);
    for (int index = 0; index < m_tabList.size(); ++index) {
        if (m_tabList.at(index).identifier == selected) {
            closeTabAt(index);
            return;
        }
    }
}

void QVSplitterVC::closeAllTabs()
{
    m_tabList.clear();
    // The table is not rebuilt (the document window drops the tabs), but its rows take no more
    // clicks and no longer count as the table's.
    for (QVTableRowView *row : std::as_const(m_rows)) {
        if (auto *cell = qobject_cast<QVTargetCellView *>(row->cell()))
            cell->setTargetDelegate(nullptr);
        row->setEnabled(false);
    }
    m_rows.clear();
    m_selectedRow = -1;
    m_currentActiveTab = 0;
    // The list is already empty here, so the panels go without any tab still referring to them.
    destroyAllPanels();
    Q_EMIT validationStateChanged();
    if (m_delegate)
        m_delegate->lastTabDidClose();
}

void QVSplitterVC::closeAllInactiveTabs()
{
    if (m_tabList.isEmpty())
        return;
    // The tab kept is the selected target's; while the selected tab is closing, none is selected
    // yet and the active one (the first) is kept instead of emptying the list.
    QString kept = QVTargets::identifierForIndex(m_selectedTargetType);
    if (!tabIdentifiers().contains(kept))
        kept = m_tabList.at(qBound(0, m_currentActiveTab, int(m_tabList.size()) - 1)).identifier;
    QList<Tab> remaining;
    QStringList removed;
    for (const Tab &tab : std::as_const(m_tabList)) {
        // The kept tab starts without a cell, because reloadData() discards the old row and builds
        // a new one. Its panel is not destroyed and keeps its state. With OS X, iOS and Web open
        // and iOS selected, the OS X and Web panels go and one row remains.
        if (tab.identifier == kept)
            remaining.append(Tab{tab.identifier, {}, nullptr});
        else
            removed.append(tab.identifier);
    }
    m_tabList = remaining;
    for (const QString &identifier : std::as_const(removed))
        destroyPanelOfTarget(identifier);
    m_currentActiveTab = 0;
    reloadData();
    setTableHeight(tableHeightForTabCount(1));
    // Cleared so that selectRow() sets the selection afresh on the only remaining row, whose tab
    // got its show operation during the reload.
    m_selectedRow = -1;
    selectRow(0);
    Q_EMIT validationStateChanged();
}

// ---- what the menu reads -------------------------------------------------------------------------

int QVSplitterVC::activeDeviceType() const
{
    const QVMobileVC *mobile = mobileVC();
    return mobile ? mobile->activeDeviceType() : 0;
}

void QVSplitterVC::changeDeviceType(int deviceType)
{
    QVMobileVC *mobile = mobileVC();
    if (!mobile)
        return;
    mobile->changeDeviceType(deviceType);
    Q_EMIT validationStateChanged();
}

int QVSplitterVC::previewInDockState() const
{
    const QVMacVC *mac = macVC();
    return mac && mac->isShowMacPreview() ? 1 : 0;
}

void QVSplitterVC::previewInDockMacIcon(int state)
{
    QVMacVC *mac = macVC();
    if (!mac || (state != 0) == mac->isShowMacPreview())
        return;
    mac->previewInDockMacIcon();
    Q_EMIT validationStateChanged();
}

// ---- progress ------------------------------------------------------------------------------------

void QVSplitterVC::progressingDidChange(const platform::Notification &notification)
{
    const QString target = notification.userInfo.value(kQVProgressingTargetKey).toString();
    for (const Tab &tab : std::as_const(m_tabList)) {
        // Progress for a target without an open tab is ignored.
        if (tab.identifier != target)
            continue;
        QVProgressIndicator *progress = tab.cell ? tab.cell->progress() : nullptr;
        if (!progress)
            return;
        // Any state other than the show value stops and hides the indicator.
        if (notification.userInfo.value(kQVProgressingStateKey).toString() == kQVProgressingShow) {
            progress->startAnimation();
            progress->show();
        } else {
            progress->hide();
            progress->stopAnimation();
        }
        return;
    }
}
