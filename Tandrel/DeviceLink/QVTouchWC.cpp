/*
 * Runs the pairing window: a sidebar of pending and paired devices beside a content area that
 * shows one of four views. Two notifications from the connection manager drive it: a change of the
 * services found updates the sidebar, and a device's answer moves its pairing on. A typed passcode
 * is sent to the selected pending device; status 200 marks that device as having taken it, and
 * only then is its record asked for and accepted. The sidebar changes through the list model,
 * whose signals build the row widgets, and a change of selection picks the content view.
 * Animations work on those widgets or on pictures of them, so pictures are taken before rows are
 * removed and slides start after rows are inserted.
 */
#include "QVTouchWC.h"

#include "ui_QVTouch.h"

#include "QVConnectionManager.h"
#include "QVDeviceInfoTableModel.h"
#include "QVMacInformation.h"
#include "QVPairListTableRowView.h"
#include "QVPasscodeCellView.h"
#include "QVRequestWriter.h"
#include "QVTouchDeviceManager.h"
#include "QVTouchListModel.h"
#include "SidebarTableCellView.h"

#include "QVWindowButton.h"
#include "QVWorkspaceView.h"

#include "AnimationContext.h"
#include "Appearance.h"
#include "BackgroundWindowMover.h"
#include "NSAnimationContextBlocks.h"
#include "NotificationCenter.h"
#include "Resources.h"
#include "Strings.h"
#include "ViewAnimator.h"

#include "QVTransition.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLabel>
#include <QLoggingCategory>
#include <QScreen>
#include <QStyledItemDelegate>

Q_LOGGING_CATEGORY(lcTouchWindow, "tandrel.devicelink.window")

namespace {

const QString kTDTID = QStringLiteral("TDTID");

QString text(const char *key)
{
    return platform::localizedString("QVInterfaceString", QLatin1String(key));
}

QPixmap picture(const QString &name)
{
    return platform::bundleImage(platform::kMainBundlePrefix, name);
}

// A pending item: what the sidebar keeps of a service found.
QVariantMap pendingItem(const QVTouchService &service)
{
    // The service's identity is part of the item, so two services with the same name, type and
    // identifier still count as different items in itemsEqual().
    return {{QStringLiteral("Name"), service.name}, {QStringLiteral("Type"), service.model},
            {kTDTID, service.deviceIdentifier}, {QStringLiteral("Service"), QVariant::fromValue(quint64(service.identity))}};
}

// The sidebar's picture of a device: the iPad only for exactly "iPad", selected or not.
QString cellPictureName(const QString &key, bool selected)
{
    // "iPad" selected gives "pairiPadOn"; "iPhone" unselected gives "pairiPhoneOff", and so does
    // an empty or unfamiliar kind.
    const bool tablet = key == QLatin1String("iPad");
    return QStringLiteral("pair%1%2").arg(tablet ? QStringLiteral("iPad") : QStringLiteral("iPhone"),
                                          selected ? QStringLiteral("On") : QStringLiteral("Off"));
}

// The rows draw themselves (their index widgets); the outline draws nothing of its own for
// them, no selection either, and makes every row 35 points high.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Left empty because the index widget covers the row; painting here as well would put a second
    // drawing behind it.
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {}
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(0, QVTouchWC::kRowHeight);
    }
};

void setPlainColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void setPointSize(QWidget *widget, qreal points, bool bold = false)
{
    QFont font = widget->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    widget->setFont(font);
}

// A heading in capitals with its letters a point apart.
void setHeading(QLabel *label, const QString &heading)
{
    label->setText(heading);
    QFont font = label->font();
    font.setPointSizeF(8.5);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    label->setFont(font);
    setPlainColour(label, QColor(150, 150, 156));
}

} // namespace

// Null arguments fall back to the shared manager and registry. The form has to be set up before
// windowDidLoad(), which reaches straight into its widgets.
QVTouchWC::QVTouchWC(QVConnectionManager *manager, QVTouchDeviceManager *registry, QObject *parent)
    : QVWindowController(parent)
    , m_window(std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint))
    , ui(std::make_unique<Ui::QVTouch>())
    , m_manager(manager ? manager : QVConnectionManager::sharedConnectionManager())
    , m_registry(registry ? registry : &QVTouchDeviceManager::sharedManager())
{
    ui->setupUi(m_window.get());
    QVMacInformation::prefetch();
    windowDidLoad();
}

QVTouchWC::~QVTouchWC()
{
    // The content views that are not shown have no parent: they are the controller's.
    for (QWidget *view : std::as_const(m_contentViews)) {
        // The view that is shown has a parent inside the window and is deleted with it by Qt, so
        // only parentless views are deleted here.
        if (!view->parentWidget())
            delete view;
    }
}

QWidget *QVTouchWC::window() const
{
    return m_window.get();
}

void QVTouchWC::showWindow(QObject *sender)
{
    // Centred on the first showing only; later ones leave the window where the user has put it.
    if (!m_shownBefore) {
        m_shownBefore = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = m_window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
    }
    QVWindowController::showWindow(sender);
}

void QVTouchWC::initializeTouchDesign()
{
    QWidget *window = m_window.get();
    window->setProperty("appearance", QString(platform::kAppearanceVibrantDark));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2d));
    palette.setColor(QPalette::WindowText, QColor(0xf2, 0xf2, 0xf2));
    palette.setColor(QPalette::Text, QColor(0xf2, 0xf2, 0xf2));
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Highlight, QColor(84, 167, 249));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    // The form's own size becomes the fixed size, so the window cannot be resized.
    window->setFixedSize(window->size());
    platform::BackgroundWindowMover::install(window);

    // Its own close button in place of the desktop's title bar.
    closeWindowButton = QVWindowButton::windowButtonWithSize(QSize(12, 12), QStringLiteral("group4"),
                                                             ui->generalControlsView);
    closeWindowButton->setGeometry(8, 12, 12, 12);
    const QString look = QStringLiteral("SingleForDark");
    closeWindowButton->setActiveImage(picture(QStringLiteral("CloseDefault") + look));            // "defaultSingleCloseSet"
    closeWindowButton->setActiveNotKeyWindowImage(picture(QStringLiteral("CloseDefault") + look));
    closeWindowButton->setInactiveImage(picture(QStringLiteral("DisabledDefault") + look));       // "defaultControlActiveSet"
    closeWindowButton->setPressedImage(picture(QStringLiteral("ClosePressed") + look));           // "singleClosePressSet"
    closeWindowButton->setRolloverImage(picture(QStringLiteral("CloseHover") + look));            // "singleCloseHoverSet"
    closeWindowButton->setWindowAction(QVWindowButton::WindowAction::PerformClose);
    closeWindowButton->setAccessibleName(text("Close"));
    closeWindowButton->setObjectName(QStringLiteral("closeWindowButton"));
}

// Builds the window in an order that matters: content views are detached, the sidebar's signals
// are connected, the lists are filled, and the notifications are observed last. Filling the lists
// earlier would leave rows without widgets, because the widgets are made in answer to the model's
// signals.
void QVTouchWC::windowDidLoad()
{
    initializeTouchDesign();

    // The content views leave the form: the transition puts one at a time into the content area.
    m_contentViews = {ui->emptyTouchView, ui->chooseDeviceView, ui->pendingTouchView, ui->pairTouchView};
    for (QWidget *view : std::as_const(m_contentViews)) {
        view->hide();
        view->setParent(nullptr);
    }
    // Qt deletes a widget's children with it, so the four views must have left this container by
    // now.
    delete ui->contentViews;
    ui->contentViews = nullptr;

    // The order here is the order of the digits: sendPasscode() joins the cells in it, and
    // passcodeCell() moves the focus along it.
    m_passcodeArray = {ui->firstCharLabel, ui->secondCharLabel, ui->thirdCharLabel, ui->fourchCharLabel};
    int digit = 0;
    for (QVPasscodeCellView *cell : std::as_const(m_passcodeArray)) {
        cell->setDelegate(this);
        cell->setAccessibleName(platform::formatString(text("Passcode digit"), {QString::number(++digit)}));
        if (auto *box = qobject_cast<QVWorkspaceView *>(cell->parentWidget())) {
            box->setBackgroundColor(QColor(58, 58, 62));
            box->setCornerPosition(QVWorkspaceView::UpperLeft | QVWorkspaceView::UpperRight
                                   | QVWorkspaceView::LowerLeft | QVWorkspaceView::LowerRight);
            box->setCornerRadius(6);
            box->setBorderLineWidth(1);
            box->setBorderColor(QColor(92, 92, 98));
        }
    }
    // Links neighbours only, (0, 1), (1, 2) and (2, 3), so the Tab key follows the digits.
    for (int i = 0; i + 1 < m_passcodeArray.size(); ++i)
        QWidget::setTabOrder(m_passcodeArray.at(i), m_passcodeArray.at(i + 1));

    setHeading(ui->deviceInfoLabel, text("DEVICE INFO"));
    setHeading(ui->sharedIconsLabel, text("SHARED ICONS"));
    ui->emptyTitleLabel->setText(text("No device found"));
    setPointSize(ui->emptyTitleLabel, 15, true);
    ui->emptyTextLabel->setText(text("Open Tandrel Touch on your iPhone or iPad on the same network"));
    setPlainColour(ui->emptyTextLabel, QColor(170, 170, 176));
    setPointSize(ui->chooseDeviceLabel, 13);
    setPointSize(ui->pairToDeviceTypeLabel, 17, true);
    setPlainColour(ui->pairToDeviceNameLabel, QColor(190, 190, 196));
    setPlainColour(ui->statusMessageLabel, QColor(255, 120, 110));
    ui->statusMessageLabel->hide();
    ui->touchWelcomeImageView->setPixmap(picture(QStringLiteral("touchWelcome")));
    ui->touchWelcomeImageView->setAccessibleName(text("No device found"));

    // The sidebar.
    m_model = new QVTouchListModel(this);
    QTreeView *outline = ui->touchListOutline;
    // The model is set before the connections below. The view's own slot for inserted rows is thus
    // connected first and runs first, so it knows the new rows when makeRowViews() gives them
    // widgets. Setting a model also replaces the selection model, which is connected further down.
    outline->setModel(m_model);
    outline->setItemDelegate(new RowDelegate(outline));
    outline->setHeaderHidden(true);
    outline->setRootIsDecorated(false);
    outline->setItemsExpandable(false);
    outline->setIndentation(0);
    // Lets the view take one row's height for all of them, which holds because the delegate
    // returns the same height for each.
    outline->setUniformRowHeights(true);
    outline->setFrameShape(QFrame::NoFrame);
    outline->setSelectionMode(QAbstractItemView::SingleSelection);
    outline->setSelectionBehavior(QAbstractItemView::SelectRows);
    outline->setAutoFillBackground(false);
    outline->viewport()->setAutoFillBackground(false);
    outline->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outline->setAccessibleName(text("Devices"));
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) { makeRowViews(parent, first, last); });
    // Only the first index of the change is redrawn; that is enough because replaceItem()
    // announces one row at a time.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft) { reloadRow(topLeft); });
    connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QVTouchWC::outlineViewSelectionDidChange);

    // The details.
    m_deviceInfo = new QVDeviceInfoTableModel(this);
    QTableView *table = ui->deviceInfoTable;
    table->setModel(m_deviceInfo);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    table->horizontalHeader()->resizeSection(0, 110);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(28);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->viewport()->setAutoFillBackground(false);
    table->setAccessibleName(text("DEVICE INFO"));
    // No icons are shared with a device: the browser stays empty, on a clear background, at
    // 0.64 of its full size.
    QListView *browser = ui->sharedIconsIK;
    browser->setViewMode(QListView::IconMode);
    browser->setIconSize(QSize(64, 64));
    browser->setFrameShape(QFrame::NoFrame);
    browser->viewport()->setAutoFillBackground(false);
    browser->setAccessibleName(text("SHARED ICONS"));
    ui->deviceImage->setAccessibleName(text("Type"));

    // The lists as they are now: every service found (none skipped yet), every device paired.
    QList<QVariantMap> pending;
    if (m_manager) {
        for (const QVTouchService &service : m_manager->touchServices())
            pending.append(pendingItem(service));
    }
    const QList<QVariantMap> paired = m_registry->pairedDevices();
    if (!pending.isEmpty()) {
        // The items are stored while the group is still hidden, so nothing is announced.
        // insertGroup() then announces the group's row, and makeRowViews() builds the items' rows
        // under it.
        m_model->setItems(QVTouchListModel::kPending, pending);
        m_model->insertGroup(QVTouchListModel::kPending, 0);
    }
    if (!paired.isEmpty()) {
        m_model->setItems(QVTouchListModel::kPair, paired);
        // "Pair" goes below "Pending" when there is one, otherwise to the top.
        m_model->insertGroup(QVTouchListModel::kPair, pending.isEmpty() ? 0 : 1);
    }
    // A group was inserted above only if it had items, so when any is shown, row 0 is a heading
    // and row 1 an item. Selecting it also brings up the matching content view through
    // outlineViewSelectionDidChange().
    const bool anyGroup = !m_model->topLevelItems().isEmpty();
    ui->touchWelcomeImageView->setVisible(!anyGroup);
    outline->expandAll();
    if (!anyGroup)
        showEmptyTouchView();
    else
        selectRow(1);

    // Observed last, so that the handlers find the model and the lists ready. Services found
    // earlier were read directly above.
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(QVServicesCountDidChangeNotification, m_manager, this,
                       [this](const platform::Notification &) { serviceCountDidChange(); });
    center.addObserver(QVServiceResponseDidGetNotification, m_manager, this,
                       [this](const platform::Notification &notification) { serviceResponseDidGet(notification.userInfo); });
}

// Records the new view at once, before the transition has run. When asked to, it moves the focus
// to the first passcode cell in the transition's completion; the guarded pointer covers a cell
// deleted before that.
void QVTouchWC::showContent(QWidget *view, ContentView which, bool focusFirstCell)
{
    m_contentView = which;
    QPointer<QVPasscodeCellView> first = ui->firstCharLabel;
    QVTransition::sharedTransition()->showChooseView(view, ui->generalTouchView, true,
                                                     focusFirstCell ? QVTransition::CompletionHandler([first] {
                                                         if (first)
                                                             first->setFocus(Qt::OtherFocusReason);
                                                     })
                                                                    : QVTransition::CompletionHandler());
}

void QVTouchWC::showEmptyTouchView()
{
    showContent(ui->emptyTouchView, ContentView::Empty, false);
}

void QVTouchWC::showChooseDeviceView()
{
    showContent(ui->chooseDeviceView, ContentView::Choose, false);
}

void QVTouchWC::showPendingTouchView()
{
    showContent(ui->pendingTouchView, ContentView::Pending, true);
}

void QVTouchWC::showPairTouchView()
{
    showContent(ui->pairTouchView, ContentView::Pair, false);
}

QStringList QVTouchWC::topLevelItems() const
{
    return m_model->topLevelItems();
}

QList<QVariantMap> QVTouchWC::childrenOf(const QString &group) const
{
    return m_model->children(group);
}

// Null when the row does not exist or has no row widget, so callers have to check.
QVPairListTableRowView *QVTouchWC::rowView(int row) const
{
    return qobject_cast<QVPairListTableRowView *>(ui->touchListOutline->indexWidget(m_model->indexAtRow(row)));
}

QModelIndex QVTouchWC::selectedIndex() const
{
    const QModelIndexList selected = ui->touchListOutline->selectionModel()->selectedRows();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

// Takes a flat sidebar row. Headings and rows out of range are ignored, leaving the selection as
// it was. Qt reports only a real change, so selecting the item that is already selected does not
// run outlineViewSelectionDidChange() again.
void QVTouchWC::selectRow(int row)
{
    const QModelIndex index = m_model->indexAtRow(row);
    if (!index.isValid() || m_model->isGroup(index))
        return;
    ui->touchListOutline->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void QVTouchWC::reselect(const QVariantMap &item)
{
    // The item is looked up by its values, since its row may have moved while the lists changed.
    // If it is gone, row 1 is tried instead. A count of 1 means a lone heading with nothing under
    // it to select.
    const QModelIndex found = m_model->find(item);
    if (found.isValid())
        selectRow(m_model->rowOfIndex(found));
    else if (m_model->rowCountShown() > 1)
        selectRow(1);
}

// Returns a widget without a parent, which the caller has to place in a row view. A heading gets
// its final text here, while an item's cell stays blank until reloadRow() fills it.
QWidget *QVTouchWC::makeCell(const QModelIndex &index) const
{
    if (m_model->isGroup(index)) {
        auto *heading = new QLabel(text(qPrintable(m_model->topLevelItems().value(index.row()))).toUpper());
        heading->setObjectName(QStringLiteral("HeaderTextField"));
        heading->setTextFormat(Qt::PlainText);
        heading->setContentsMargins(12, 10, 0, 0);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QFont font = heading->font();
        font.setPointSizeF(8);
        font.setBold(true);
        heading->setFont(font);
        setPlainColour(heading, QColor(140, 140, 146));
        return heading;
    }
    auto *cell = new SidebarTableCellView;
    cell->setObjectName(QStringLiteral("touchCell"));
    return cell;
}

// Answers the model's rowsInserted signal, so by the time a model insertion returns, its rows have
// their widgets. The sliding and fading methods count on that.
void QVTouchWC::makeRowViews(const QModelIndex &parent, int first, int last)
{
    QTreeView *outline = ui->touchListOutline;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        auto *rowView = new QVPairListTableRowView;
        rowView->setIsTitle(m_model->isGroup(index));
        rowView->setCell(makeCell(index));
        outline->setIndexWidget(index, rowView);
        // Has to follow setIndexWidget(), because reloadRow() finds the row view through the
        // outline.
        reloadRow(index);
        // A group that comes back brings the items it holds.
        if (m_model->isGroup(index)) {
            // The model announced only the group's row, so its items are handled by this one
            // further call. They are not groups, so it goes no deeper.
            const int items = m_model->rowCount(index);
            if (items > 0)
                makeRowViews(index, 0, items - 1);
            // A tree view starts a new row collapsed, and with expanding by the user turned off
            // the items would stay hidden.
            outline->expand(index);
        }
    }
}

// Fills an item's row from the model and the current selection. It keeps no state of its own, so
// it can be called for a row at any time, including one that has just lost the selection. Headings
// and indexes without a row view are left alone.
void QVTouchWC::reloadRow(const QModelIndex &index)
{
    auto *rowView = qobject_cast<QVPairListTableRowView *>(ui->touchListOutline->indexWidget(index));
    if (!rowView || m_model->isGroup(index))
        return;
    auto *cell = qobject_cast<SidebarTableCellView *>(rowView->cell());
    if (!cell)
        return;
    const QVariantMap item = m_model->itemAt(index);
    const bool pending = m_model->groupOf(index) == QVTouchListModel::kPending;
    // The two kinds of item use different keys for the same text: "Type" and "Name" when pending,
    // "model" and "name" in a record.
    const QString kind = item.value(pending ? QStringLiteral("Type") : QStringLiteral("model")).toString();
    cell->textField()->setText(kind);
    cell->nameLabel()->setText(item.value(pending ? QStringLiteral("Name") : QStringLiteral("name")).toString());
    const bool selected = selectedIndex() == index;
    cell->imageView()->setPixmap(picture(cellPictureName(kind, selected)));
    rowView->setSelected(selected);
}

void QVTouchWC::slideIn(const QList<QModelIndex> &indexes)
{
    QList<QPointer<QVPairListTableRowView>> rows;
    const int width = ui->touchListOutline->viewport()->width();
    for (const QModelIndex &index : indexes) {
        if (auto *rowView = qobject_cast<QVPairListTableRowView *>(ui->touchListOutline->indexWidget(index))) {
            // Pushed out by the full width first and then animated back to 0: in a sidebar 200
            // wide, the cell travels from 200 to 0.
            rowView->setCellOffset(width);
            rows.append(rowView);
        }
    }
    platform::AnimationContext::runAnimationGroup([&rows](platform::AnimationContext &context) {
        context.setDuration(kRowDuration);
        for (const QPointer<QVPairListTableRowView> &row : rows)
            platform::AnimationContext::animate(row, "cellOffset", 0);
    });
}

// Has to be called while the rows are still there, since it takes its picture from the screen.
void QVTouchWC::fadeOut(const QRect &area)
{
    // What went stays in a picture of itself while it fades (and slides away) where it was.
    QWidget *viewport = ui->touchListOutline->viewport();
    // Cut to the part in view; rows scrolled out of sight need no fade.
    const QRect visible = area & viewport->rect();
    if (visible.isEmpty())
        return;
    auto *ghost = new QLabel(viewport);
    ghost->setPixmap(viewport->grab(visible));
    ghost->setGeometry(visible);
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->show();
    ghost->raise();
    // The picture belongs to the viewport and may be deleted with it before the fade ends. The
    // guarded pointer is then null, and deleting null does nothing.
    const QPointer<QLabel> guard(ghost);
    platform::AnimationContext::runAnimationGroup(
            [ghost](platform::AnimationContext &context) {
                context.setDuration(kRowDuration);
                platform::ViewAnimator::setAlphaValue(ghost, 0.0);
            },
            [guard] { delete guard.data(); });
}

// `index` must lie between 0 and the group's size: the model would clamp another value, but the
// indexes gathered below use it as given. The insertion comes first, because it creates the row
// views that slideIn() moves.
void QVTouchWC::insertItemsSliding(const QString &group, int index, const QList<QVariantMap> &items)
{
    m_model->insertItems(group, index, items);
    QList<QModelIndex> inserted;
    for (int row = index; row < index + items.size(); ++row)
        inserted.append(m_model->itemIndex(group, row));
    slideIn(inserted);
}

// `rows` are positions in the array as it stands before the removal. Pictures of all the rows are
// taken first, since the outline drops a row's widget together with the row.
void QVTouchWC::removeItemsSliding(const QString &group, const QList<int> &rows)
{
    QTreeView *outline = ui->touchListOutline;
    for (int row : rows) {
        const QModelIndex index = m_model->itemIndex(group, row);
        auto *rowView = qobject_cast<QVPairListTableRowView *>(outline->indexWidget(index));
        if (!rowView)
            continue;
        // The row slides off to the left as it fades.
        auto *ghost = new QLabel(outline->viewport());
        ghost->setPixmap(rowView->grab());
        ghost->setGeometry(outline->visualRect(index));
        ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
        ghost->show();
        ghost->raise();
        const QPointer<QLabel> guard(ghost);
        // One full width to the left of its place: a picture 200 wide at x 0 ends at -200.
        const QPoint away = ghost->pos() - QPoint(ghost->width(), 0);
        platform::AnimationContext::runAnimationGroup(
                [ghost, away](platform::AnimationContext &context) {
                    context.setDuration(kRowDuration);
                    platform::AnimationContext::animate(ghost, "pos", away);
                    platform::ViewAnimator::setAlphaValue(ghost, 0.0);
                },
                [guard] { delete guard.data(); });
    }
    m_model->removeItems(group, rows);
}

void QVTouchWC::insertGroupFading(const QString &group, int index, const QList<QVariantMap> &items)
{
    // The group's row fades in and opens; its items slide in once that is done.
    m_model->setItems(group, {});
    m_model->insertGroup(group, index);
    QWidget *groupRow = ui->touchListOutline->indexWidget(m_model->groupIndex(group));
    if (groupRow)
        platform::ViewAnimator::setAlphaValue(groupRow, 0.0);
    // The items are put in later, when the controller may be gone, hence the guarded pointer that
    // is tested before use.
    const QPointer<QVTouchWC> self(this);
    const QPointer<QWidget> fading(groupRow);
    NSAnimationContextBlocks::groupWithDuration(
            kGroupDuration,
            [self, group, items] {
                // A change of the lists meanwhile may have filled the group already, with what is
                // newer than these items.
                if (!self || !self->m_model->children(group).isEmpty())
                    return;
                // The group is normally shown by now, so this announces the rows and creates the
                // widgets to slide.
                self->m_model->setItems(group, items);
                // The group may have been taken away during the fade; there are then no rows to
                // slide.
                if (!self->m_model->isShown(group))
                    return;
                QList<QModelIndex> inserted;
                for (int row = 0; row < items.size(); ++row)
                    inserted.append(self->m_model->itemIndex(group, row));
                self->slideIn(inserted);
            },
            [this, group, fading] {
                if (fading)
                    platform::ViewAnimator::setAlphaValue(fading, 1.0);
                ui->touchListOutline->expand(m_model->groupIndex(group));
            });
}

// Joins the rectangles of the heading and its items into one picture. A heading and two items at
// 35 points each make an area 105 points high. It is measured before the model drops the rows,
// after which the indexes no longer hold.
void QVTouchWC::removeGroupFading(const QString &group)
{
    QTreeView *outline = ui->touchListOutline;
    const QModelIndex groupIndex = m_model->groupIndex(group);
    QRect area = outline->visualRect(groupIndex);
    for (int row = 0; row < m_model->rowCount(groupIndex); ++row)
        area |= outline->visualRect(m_model->index(row, 0, groupIndex));
    fadeOut(area);
    m_model->removeGroup(group, {});
}

// Rebuilds the list of pending devices from the services found now, brings the sidebar in line
// with it, and then restores a selection.
void QVTouchWC::serviceCountDidChange()
{
    if (!m_manager)
        return;
    // The selected item is copied before anything changes, because its index may not survive the
    // insertions and removals below.
    const QModelIndex selected = selectedIndex();
    const QVariantMap previous = selected.isValid() ? m_model->itemAt(selected) : QVariantMap();

    QList<QVariantMap> list;
    for (const QVTouchService &service : m_manager->touchServices()) {
        const QString identifier = service.deviceIdentifier;
        // A paired device is listed under "Pair" from its record, not a second time as pending.
        if (m_registry->isPaired(identifier))
            continue;
        // A device that is ready is asked for its record only once it has taken a passcode typed
        // in this run; until then it waits under "Pending" like any other.
        if (service.mode == QLatin1String("working") && m_passcodeTakenBy.contains(identifier)) {
            // The answer comes back through serviceResponseDidGet() to deviceInformationArrived(),
            // which adds the device under "Pair". Until then it is in neither list built here.
            m_manager->sendData(" ", QVRequestWriter::GetDeviceInformation, identifier);
            continue;
        }
        list.append(pendingItem(service));
    }

    QVariantMap item;
    if (!list.isEmpty()) {
        if (m_model->isShown(QVTouchListModel::kPending)) {
            const QList<QVariantMap> old = m_model->children(QVTouchListModel::kPending);
            // Compares by itemsEqual(), so a service that comes back with another identity counts
            // as a new item.
            auto containsEqual = [](const QList<QVariantMap> &items, const QVariantMap &candidate) {
                return std::any_of(items.cbegin(), items.cend(), [&candidate](const QVariantMap &other) {
                    return QVTouchListModel::itemsEqual(other, candidate);
                });
            };
            if (old.size() <= list.size()) {
                QList<QVariantMap> added;
                for (const QVariantMap &candidate : std::as_const(list)) {
                    if (!containsEqual(old, candidate))
                        added.append(candidate);
                }
                // New devices go to the top of "Pending", in the order the manager lists them.
                if (!added.isEmpty())
                    insertItemsSliding(QVTouchListModel::kPending, 0, added);
            } else {
                QList<int> gone;
                for (int row = 0; row < old.size(); ++row) {
                    if (!containsEqual(list, old.at(row)))
                        gone.append(row);
                }
                if (!gone.isEmpty())
                    removeItemsSliding(QVTouchListModel::kPending, gone);
            }
        } else {
            // The first pending device: the welcome picture gives way to the group.
            ui->touchWelcomeImageView->hide();
            insertGroupFading(QVTouchListModel::kPending, 0, list);
        }
        // With nothing selected before, no device is chosen for the user; the window only asks for
        // a choice.
        if (previous.isEmpty()) {
            ui->chooseDeviceLabel->setText(text("Choose a device to pair"));
            showChooseDeviceView();
            return;
        }
        // The earlier selection is kept, whichever group it was in. If that item has gone,
        // reselect() falls back to row 1.
        item = previous;
    } else {
        // No device is pending any more. The first paired record is selected if there is one;
        // without any, the window returns to its welcome picture and the empty view.
        if (m_model->isShown(QVTouchListModel::kPending))
            removeGroupFading(QVTouchListModel::kPending);
        if (m_model->isShown(QVTouchListModel::kPair)) {
            item = m_model->children(QVTouchListModel::kPair).value(0);
        } else {
            ui->touchWelcomeImageView->show();
            showEmptyTouchView();
            item = previous;
        }
        if (item.isEmpty())
            return;
    }
    reselect(item);
}

// Shows the content view for the selected item's group and fills it, then redraws the rows whose
// selection changed.
void QVTouchWC::outlineViewSelectionDidChange()
{
    const QModelIndex selected = selectedIndex();
    // An emptied selection changes nothing, so m_selectedItem still names the last item and its
    // row can be found at the next selection.
    if (!selected.isValid())
        return;
    const QVariantMap item = m_model->itemAt(selected);
    const QString group = m_model->groupOf(selected);
    // Looked up before m_selectedItem is overwritten below, and by value, because rows may have
    // moved since. It is invalid when that item has left the lists.
    const QModelIndex earlier = m_selectedItem.isEmpty() ? QModelIndex() : m_model->find(m_selectedItem);
    if (group == QVTouchListModel::kPending) {
        showPendingTouchView();
        m_selectedItem = item;
        ui->pairToDeviceTypeLabel->setText(
                platform::formatString(text("Add Pair for"), {item.value(QStringLiteral("Type")).toString()}));
        ui->pairToDeviceNameLabel->setText(platform::formatString(
                text("Please enter the passcode displayed on name to allow it to Preview Icons on your device"),
                {item.value(QStringLiteral("Name")).toString()}));
    } else if (group == QVTouchListModel::kPair) {
        showPairTouchView();
        m_selectedItem = item;
        m_deviceInfo->setRecord(item);
        ui->deviceImage->setPixmap(picture(item.value(QStringLiteral("model")).toString() == QLatin1String("iPad")
                                                   ? QStringLiteral("iPadType")
                                                   : QStringLiteral("iPhoneType")));
    }
    // The pictures follow the selection: the rows that lose and gain it are drawn anew.
    if (earlier.isValid() && earlier != selected)
        reloadRow(earlier);
    // Also catches a row still drawn as selected that `earlier` did not lead to. reloadRow() asks
    // the selection model, so such a row loses its mark.
    for (int row = 0; row < m_model->rowCountShown(); ++row) {
        if (QVPairListTableRowView *view = rowView(row); view && view->isSelected())
            reloadRow(m_model->indexAtRow(row));
    }
    reloadRow(selected);
    if (auto *view = qobject_cast<QVPairListTableRowView *>(ui->touchListOutline->indexWidget(selected))) {
        view->setSelectionHighlightStyle(QVPairListTableRowView::SelectionHighlightStyle::Regular);
        view->setEmphasized(false);
        view->update();
    }
}

void QVTouchWC::clearPasscode()
{
    for (QVPasscodeCellView *cell : std::as_const(m_passcodeArray))
        cell->setStringValue(QString());
    ui->firstCharLabel->setFocus(Qt::OtherFocusReason);
}

// Sends the four cells as one text to the selected pending device: "1", "2", "3" and "4" go out as
// "1234". With no selection, a paired device selected or no manager, nothing is sent and the cells
// keep their content.
void QVTouchWC::sendPasscode()
{
    const QModelIndex selected = selectedIndex();
    if (!selected.isValid() || m_model->groupOf(selected) != QVTouchListModel::kPending || !m_manager)
        return;
    const QString identifier = m_model->itemAt(selected).value(kTDTID).toString();
    QString passcode;
    for (const QVPasscodeCellView *cell : std::as_const(m_passcodeArray))
        passcode += cell->stringValue();
    // Noted before the sending, so that an answer is recognised however soon it arrives;
    // serviceResponseDidGet() ignores passcode answers from devices not noted here.
    m_passcodeSentTo.insert(identifier);
    m_manager->sendData(passcode.toUtf8(), QVRequestWriter::PasscodeCheck, identifier);
    // Not left on the screen while the device answers.
    clearPasscode();
}

void QVTouchWC::passcodeCell(QVPasscodeCellView *cell, const QString &)
{
    // The last cell, index 3, sends the passcode; an earlier one passes the focus on, so 0 leads
    // to 1. A cell outside the array gives -1 and sends too, which also keeps index + 1 within the
    // array.
    const int index = int(m_passcodeArray.indexOf(cell));
    if (index < 0 || index == m_passcodeArray.size() - 1)
        sendPasscode();
    else
        m_passcodeArray.at(index + 1)->setFocus(Qt::OtherFocusReason);
}

// Sorts a device's answer by the request it belongs to. The payload carries the device's
// identifier, the request and the response; requests not listed here are ignored.
void QVTouchWC::serviceResponseDidGet(const QVariantMap &payload)
{
    clearPasscode();
    const QString identifier = payload.value(kTDTID).toString();
    const QVariantMap response = payload.value(QStringLiteral("response")).toMap();
    switch (payload.value(QStringLiteral("request")).toUInt()) {
    case QVRequestWriter::PasscodeCheck: {
        // Only the device that was sent a passcode has anything to say about it.
        if (!m_passcodeSentTo.contains(identifier))
            return;
        // Goes through text, so the code may come as a number or as digits. Anything else becomes
        // 0, which matches neither case and changes nothing.
        const int status = response.value(QStringLiteral("statusCode")).toString().toInt();
        if (status == 403) {
            // The status code itself is the key of the localized message.
            ui->statusMessageLabel->setText(text("403"));
            ui->statusMessageLabel->show();
        } else if (status == 200) {
            ui->statusMessageLabel->hide();
            // This opens two gates: serviceCountDidChange() may now ask the device for its record,
            // and deviceInformationArrived() will accept it. It is set before the next request
            // goes out.
            m_passcodeTakenBy.insert(identifier);
            if (m_manager)
                m_manager->sendData(QVMacInformation::body(), QVRequestWriter::SendMacInformation, identifier);
        }
        return;
    }
    // Nothing follows from this answer. Pairing goes on when the services change and this device
    // is listed as "working".
    case QVRequestWriter::SendMacInformation:
        return;
    case QVRequestWriter::GetDeviceInformation:
        deviceInformationArrived(identifier, response);
        return;
    default:
        return;
    }
}

// The last step of pairing: checks the record a device sent, stores it in the registry and shows
// it under "Pair". A record that fails a check leaves both as they were.
void QVTouchWC::deviceInformationArrived(const QString &identifier, const QVariantMap &response)
{
    QJsonParseError error {};
    // A missing body is parsed as empty data, which is an error and is logged. An array is valid
    // JSON and logs nothing, but is turned away below because it is not an object.
    const QJsonDocument document = QJsonDocument::fromJson(response.value(QStringLiteral("body")).toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        qCWarning(lcTouchWindow, "%s", qPrintable(error.errorString()));
    // Only a record taken says the device is paired; anything else leaves the window as it is.
    if (!document.isObject())
        return;
    const QVariantMap record = document.object().toVariantMap();
    // Being asked is not enough: the device must have answered a passcode with 200 in this run.
    if (!m_passcodeTakenBy.contains(identifier)) {
        qCWarning(lcTouchWindow) << "a device record from" << identifier << "that took no passcode was not taken";
        return;
    }
    const QVariant recordIdentifier = record.value(QStringLiteral("ID"));
    // The type is tested as well, because a number would turn into matching text: an "ID" of 7 is
    // refused for the device "7". The registry files the record under this "ID", so it has to be
    // the sender's own.
    if (recordIdentifier.typeId() != QMetaType::QString || recordIdentifier.toString() != identifier) {
        qCWarning(lcTouchWindow) << "a device record from" << identifier << "for another device was not taken";
        return;
    }
    // From here on isPaired() is true for the device, so serviceCountDidChange() no longer lists
    // it as pending. That holds even if the file cannot be written, since the registry keeps the
    // record in memory.
    m_registry->addDeviceToList(record);
    ui->chooseDeviceLabel->setText(text("Connection"));
    showChooseDeviceView();

    if (m_model->isShown(QVTouchListModel::kPair)) {
        const QList<QVariantMap> paired = m_model->children(QVTouchListModel::kPair);
        for (int row = 0; row < paired.size(); ++row) {
            // A device paired again replaces its record in place, so it keeps its row and is not
            // listed twice.
            if (paired.at(row).value(QStringLiteral("ID")).toString() == identifier) {
                m_model->replaceItem(QVTouchListModel::kPair, row, record);
                return;
            }
        }
        // A new device goes to the end: with two paired already, it is inserted at 2.
        insertItemsSliding(QVTouchListModel::kPair, int(paired.size()), {record});
    } else {
        // The first paired device brings the group with it, at 1 below "Pending" or at 0 when
        // nothing is pending.
        insertGroupFading(QVTouchListModel::kPair, m_model->isShown(QVTouchListModel::kPending) ? 1 : 0, {record});
    }
}
