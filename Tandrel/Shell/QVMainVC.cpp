/*
 * Takes one source image through intake, check and generate, and keeps the widgets in step with
 * what the model answers. The drop zone's imageChanged signal drives the intake:
 * mainImageDropped() runs prepareFile(), which fills the model, writes the label, shows the
 * preview and queues checkImage(). checkImage() also runs after target changes and picks which
 * generate area is shown. Since the view itself sets images into the same drop zone,
 * m_isReadyGenerate marks those changes so that they start no intake. The generate buttons ask the
 * model first and then pass the target mask to the delegate.
 */
#include "QVMainVC.h"

#include "ui_QVMain.h"

#include "QVDropImageView.h"
#include "QVQuickInfoVC.h"
#include "QVTableRowView.h"
#include "QVTargetCellView.h"
#include "QVTargets.h"

#include "Dispatch.h"
#include "Fonts.h"
#include "PopupPlacement.h"
#include "ImageSource.h"
#include "QVImageButton.h"
#include "QVTextButton.h"
#include "QVTransition.h"
#include "Strings.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr const char *kStrings = "QVInterfaceString";
constexpr int kSettleMilliseconds = 200;
constexpr int kScalePollMilliseconds = 1000;
constexpr int kTargetRowHeight = 100;
constexpr int kSeparatorRowHeight = 2;
constexpr int kRowSpacing = 2;

QString localized(const QString &key)
{
    return platform::localizedString(kStrings, key);
}

// Both parts are escaped, so a file named "a<b>.png" shows as spelled instead of having part of
// its name read as a tag.
QString htmlLine(const QString &caption, const QString &value)
{
    return QStringLiteral("<span style=\"color:#aaaaaa\">") + caption.toHtmlEscaped()
           + QStringLiteral("</span> ") + value.toHtmlEscaped();
}

// Each letter becomes a two-letter class and other characters stay as they are: "png" gives
// "*.[pP][nN][gG]", and "jp2" gives "*.[jJ][pP]2".
QString caseInsensitivePattern(const QString &extension)
{
    QString pattern = QStringLiteral("*.");
    for (const QChar c : extension) {
        if (c.isLetter())
            pattern += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            pattern += c;
    }
    return pattern;
}

QString runFileDialog(QWidget *parent)
{
    QFileDialog dialog(parent, localized(QStringLiteral("Open Image")));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(QVMainVC::openPanelNameFilter());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

} // namespace

QVMainVC::QVMainVC(QWidget *parent)
    : QWidget(parent)
{
    // 1. The view from its form.
    Ui::QVMain ui;
    // The form object is local: the widgets it makes belong to this view, and only the pointers
    // copied below remain of it.
    ui.setupUi(this);
    m_targetLabel = ui.targetLabel;
    m_sourceImageInfoLabel = ui.sourceImageInfoLabel;
    m_targetTableView = ui.targetTableView;
    m_generalGenerateView = ui.generalGenerateView;
    m_readyGenerateView = ui.readyGenerateView;
    m_alertGenerateView = ui.alertGenerateView;
    m_readyClearSpaceButton = ui.readyClearSpaceButton;
    m_generateIconButton = ui.generateIconButton;
    m_alertClearSpaceButton = ui.alertClearSpaceButton;
    m_generateWithScalingIconButton = ui.generateWithScalingIconButton;
    m_generateWithoutScalingIconButton = ui.generateWithoutScalingIconButton;
    m_supportedFilesButton = ui.supportedFilesButton;
    m_mainDropZone = ui.mainDropZone;
    m_supportedFilesViewController = new QVQuickInfoVC(this);
    m_supportedFilesViewController->hide();

    // The two generate areas take turns in their container; neither belongs to it meanwhile.
    for (QWidget *view : {m_readyGenerateView.data(), m_alertGenerateView.data()}) {
        view->hide();
        view->setParent(nullptr);
    }
    m_generalGenerateView->installEventFilter(this);

    // The file's name shows as it is spelled ("900x500", not "900×500").
    m_sourceImageInfoLabel->setFont(platform::literalFont(platform::fontNamed(QStringLiteral("HelveticaNeue-Light"), 13)));
    // 2. The heading is spaced out by one pixel a letter.
    QFont heading = platform::fontNamed(QStringLiteral("HelveticaNeue"), 13);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    m_targetLabel->setFont(heading);

    // Each button passes itself along, but only showSupportedFilesPopover() uses it, as the anchor
    // to place the pop-up by.
    connect(m_readyClearSpaceButton, &QVTextButton::triggered, this, [this](QVTextButton *b) { readyClearSpace(b); });
    connect(m_generateIconButton, &QVTextButton::triggered, this, [this](QVTextButton *b) { generateIcon(b); });
    connect(m_alertClearSpaceButton, &QVTextButton::triggered, this, [this](QVTextButton *b) { alertClearSpace(b); });
    connect(m_generateWithScalingIconButton, &QVTextButton::triggered, this,
            [this](QVTextButton *b) { generateWithScalingIcon(b); });
    connect(m_generateWithoutScalingIconButton, &QVTextButton::triggered, this,
            [this](QVTextButton *b) { generateWithoutScalingIcon(b); });
    connect(m_supportedFilesButton, &QVImageButton::triggered, this,
            [this](QVImageButton *b) { showSupportedFilesPopover(b); });

    // 3. The targets and the table that lists them; 4. no cells yet until the table asks.
    for (const QVTarget &target : QVTargets::all())
        m_targetsList.append(target.identifier);
    m_targetTableView->setFixedHeight(tableHeightForTargetCount(int(m_targetsList.size())));
    if (QWidget *above = m_targetTableView->parentWidget() ? m_targetTableView->parentWidget()->parentWidget() : nullptr) {
        above->updateGeometry();
        above->update();
    }
    auto *rows = new QVBoxLayout(m_targetTableView);
    // The layout puts spacing only between rows, while tableHeightForTargetCount() counts one
    // after the last row too; this bottom margin supplies it, so the rows fill the fixed height
    // exactly.
    rows->setContentsMargins(0, 0, 0, kRowSpacing);
    rows->setSpacing(kRowSpacing);
    for (int row = 0; row < numberOfRowsInTableView(); ++row) {
        auto *rowView = new QVTableRowView(m_targetTableView);
        rowView->setFixedHeight(heightOfRow(row));
        m_rows.append(rowView);
        rows->addWidget(rowView);
    }
    // The table shows every row, so every cell is made now.
    for (int row = 0; row < numberOfRowsInTableView(); ++row)
        viewForRow(row);

    // 5. Nothing to generate yet.
    toggleGenerateButtonsOn(false);
    showReadyGenerateView();

    // 6. The empty record and its picture.
    reloadIcon();

    // 7. The drop zone watched from now on.
    prepareObserver();
}

// Call it once only: a second call would connect the signals again, and each drop would then run
// two intakes.
void QVMainVC::prepareObserver()
{
    // Every change of the drop zone's image that the view does not make itself is an intake.
    m_mainDropZone->setIntakeCheck(&QVSourceImageModel::refusalReason);
    connect(m_mainDropZone, &QVDropImageView::imageChanged, this, [this] {
        // reloadIcon() and readyClearSpace() also change the drop zone's image; without this test
        // the preview they set would be taken in as a new source.
        if (!m_isReadyGenerate)
            mainImageDropped();
    });
    connect(m_mainDropZone, &QVDropImageView::intakeRefused, this, &QVMainVC::refuse);
}

QVMainVC::~QVMainVC()
{
    // The generate area not shown has no parent: it is ours to delete.
    for (QWidget *view : {m_readyGenerateView.data(), m_alertGenerateView.data()}) {
        if (view && !view->parent())
            delete view;
    }
}

void QVMainVC::setDelegate(QVMainVCDelegate *delegate)
{
    m_delegate = delegate;
}

QVMainVCDelegate *QVMainVC::delegate() const
{
    return m_delegate;
}

// ---- intake ------------------------------------------------------------------------------------

void QVMainVC::setOpenPanel(const OpenPanel &panel)
{
    m_openPanel = panel;
}

QString QVMainVC::openPanelNameFilter()
{
    QStringList patterns;
    for (const QString &extension : platform::ImageSource::openPanelExtensions())
        patterns.append(caseInsensitivePattern(extension));
    return localized(QStringLiteral("Images")) + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
           + QLatin1Char(')');
}

void QVMainVC::openNewImage()
{
    const QString path = m_openPanel ? m_openPanel(this) : runFileDialog(this);
    if (path.isEmpty())
        return;
    addNewImage(path);
}

void QVMainVC::addNewImage(const QString &path)
{
    // Decoded off the main thread; the drop zone sets the name, then the image, when it arrives
    // (or says why not), as for a drop.
    m_mainDropZone->takeFiles({path});
}

void QVMainVC::refuse(const QString &what, const QString &reason)
{
    // The name as it can be shown: whatever control characters a path may hold, one line.
    QString shown = what;
    // A line feed or tab in a path becomes U+FFFD, which keeps the name on a single line.
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    const QString name = shown.isEmpty() ? localized(QStringLiteral("The dropped image")) : shown;
    const QString text = platform::formatString(localized(QStringLiteral("%@ could not be used: %@.")),
                                                {name, localized(reason)});
    // The label gets escaped text because a file name may look like markup, while
    // m_sourceImageInfo keeps the plain wording for sourceImageInfo().
    m_sourceImageInfoLabel->setText(text.toHtmlEscaped());
    m_sourceImageInfo = text;
}

void QVMainVC::mainImageDropped()
{
    // With the flag up, the preview that prepareFile() sets does not come back here as another
    // intake.
    m_isReadyGenerate = true;
    prepareFile();
}

void QVMainVC::prepareFile()
{
    const platform::Image source = m_mainDropZone->image();
    QString fileName = m_mainDropZone->strImageName();
    if (!m_mainDropZone->strImageExtention().isEmpty())
        fileName += QLatin1Char('.') + m_mainDropZone->strImageExtention();

    // 1. to 3. The record, complete before anything of the old one is given up.
    if (!m_model.take(source, m_mainDropZone->strImageName(), m_mainDropZone->strImageExtention())) {
        // The intake paths turn such images away before they get here; an image set into the
        // drop zone some other way, or a conversion that failed, ends the same way: the previous
        // image stays in every respect.
        const QString reason = QVSourceImageModel::refusalReason(source);
        // The drop zone already holds the rejected image and its names; the names are put back
        // from the record here, and reloadIcon() puts back the picture.
        m_mainDropZone->setStrImageName(m_model.recordName());
        m_mainDropZone->setStrImageExtention(m_model.recordExtension());
        reloadIcon();
        // An empty reason means the image itself passed the check but no record could be made from
        // it, so a general wording stands in.
        refuse(fileName, reason.isEmpty() ? QStringLiteral("not an image") : reason);
        return;
    }

    // 2. The information label.
    const QVSourceImageModel::Description description = QVSourceImageModel::describe(source);
    writeInfo(fileName, description.width, description.height, description.colorSpace);

    // 4. The preview that suits the screen; 5. the screen watched from now on.
    m_lastScaleFactor = readScaleFactor();
    reloadIcon();
    if (!m_isDetectRun) {
        m_isDetectRun = true;
        discoveryScreenScale();
    }
    Q_EMIT validationStateChanged();

    // 7. Once things have settled: the check against the targets.
    platform::dispatchAfter(kSettleMilliseconds, this, [this] {
        checkImage();
        m_isReadyGenerate = false;
    });
}

// Writes the same three lines twice: as HTML for the label and as plain text for
// sourceImageInfo(). A 900 by 500 image gives "900 x 500 px" in both, so a change to one form
// belongs in the other too.
void QVMainVC::writeInfo(const QString &fileName, int width, int height, const QString &colorSpace)
{
    const QString size = QStringLiteral("%1 x %2 px").arg(width).arg(height);
    const QString title = localized(QStringLiteral("Title Lenght"));
    const QString sizeCaption = localized(QStringLiteral("Size Lenght"));
    const QString color = localized(QStringLiteral("Color Lenght"));
    m_sourceImageInfoLabel->setText(htmlLine(title, fileName) + QStringLiteral("<br>")
                                    + htmlLine(sizeCaption, size) + QStringLiteral("<br>")
                                    + htmlLine(color, colorSpace));
    m_sourceImageInfo = title + QLatin1Char(' ') + fileName + QLatin1Char('\n') + sizeCaption
                        + QLatin1Char(' ') + size + QLatin1Char('\n') + color + QLatin1Char(' ')
                        + colorSpace;
}

QString QVMainVC::sourceImageInfo() const
{
    return m_sourceImageInfo;
}

// Shows the preview without starting an intake, because the flag is up while setImage() runs. The
// flag is down on return whatever it was before, so a caller that raised it cannot count on it
// afterwards. A factor of 1.25 already takes the high-resolution picture, 1.0 the plain one.
void QVMainVC::reloadIcon()
{
    m_isReadyGenerate = true;
    m_mainDropZone->setImage(m_lastScaleFactor > 1.0 ? m_model.record().hiresInterfaceImage()
                                                     : m_model.record().interfaceImage());
    m_isReadyGenerate = false;
}

void QVMainVC::readyClearSpace(QObject *)
{
    // 1. Out of the drop zone and the label.
    m_isReadyGenerate = true;
    m_mainDropZone->setImage({});
    m_mainDropZone->setStrImageName({});
    m_mainDropZone->setStrImageExtention({});
    m_sourceImageInfoLabel->clear();
    m_sourceImageInfo.clear();
    // 2. The empty record.
    m_model.clear();
    // The model must be cleared first: reloadIcon() takes its picture from the record and would
    // otherwise bring the old one back.
    reloadIcon();
    Q_EMIT validationStateChanged();
    // 3. Settled: nothing to generate, drops welcome.
    platform::dispatchAfter(kSettleMilliseconds, this, [this] {
        toggleGenerateButtonsOn(false);
        showReadyGenerateView();
        m_isReadyGenerate = false;
        m_mainDropZone->setEditable(true);
        Q_EMIT validationStateChanged();
    });
}

void QVMainVC::alertClearSpace(QObject *sender)
{
    readyClearSpace(sender);
}

void QVMainVC::toggleGenerateButtonsOn(bool on)
{
    m_generateIconButton->setEnabled(on);
    m_readyClearSpaceButton->setEnabled(on);
}

void QVMainVC::showSupportedFilesPopover(QWidget *sender)
{
    if (!m_supportedFilesPopover) {
        auto *popover = new QFrame(this, Qt::Popup);
        popover->setObjectName(QStringLiteral("supportedFilesPopover"));
        popover->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(popover);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding it to the layout moves the view from this widget into the pop-up. It was hidden
        // until now and has to be shown explicitly, or the pop-up would be sized without it.
        layout->addWidget(m_supportedFilesViewController);
        m_supportedFilesViewController->show();
        popover->installEventFilter(this);
        m_supportedFilesPopover = popover;
    }
    QWidget *popover = m_supportedFilesPopover;
    popover->adjustSize();
    // Under the anchor's lower edge, centred on it, or above it where the screen ends first.
    const QWidget *anchor = sender ? sender : m_supportedFilesButton.data();
    popover->setGeometry(platform::popupFrame(anchor, popover->size(), platform::PopupEdge::Below));
    popover->show();
}

void QVMainVC::popoverDidClose()
{
    QWidget *popover = m_supportedFilesPopover;
    if (!popover)
        return;
    // Clearing the pointer first makes a second queued call end at the test above, and the next
    // request builds a new pop-up.
    m_supportedFilesPopover = nullptr;
    popover->removeEventFilter(this);
    // The content stays ours for the next pop-up.
    m_supportedFilesViewController->hide();
    // Deleting a widget deletes its children, so the content must leave the pop-up before
    // deleteLater() takes effect.
    m_supportedFilesViewController->setParent(this);
    popover->deleteLater();
}

QWidget *QVMainVC::supportedFilesPopover() const
{
    return m_supportedFilesPopover;
}

bool QVMainVC::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_supportedFilesPopover && event->type() == QEvent::Hide) {
        // The pop-up is still in the middle of its Hide event here, so taking it apart waits until
        // control is back in the event loop.
        QTimer::singleShot(0, this, &QVMainVC::popoverDidClose);
    } else if (watched == m_generalGenerateView && event->type() == QEvent::Resize) {
        // The generate areas are placed by frame: they follow their container's size.
        for (QWidget *view : {m_readyGenerateView.data(), m_alertGenerateView.data()}) {
            if (view && view->parentWidget() == m_generalGenerateView)
                view->setGeometry(m_generalGenerateView->rect());
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- targets -------------------------------------------------------------------------------------

int QVMainVC::numberOfRowsInTableView() const
{
    // A separator lies between neighbouring targets and none after the last: 4 targets give 7
    // rows.
    return int(m_targetsList.size()) * 2 - 1;
}

// Makes a row's cell once and returns the same one afterwards; a row out of range gives null.
// Target rows are the even ones, so row 4 halves to index 2, the third target.
QWidget *QVMainVC::viewForRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    auto *rowView = static_cast<QVTableRowView *>(m_rows.at(row));
    if (rowView->cell())
        return rowView->cell();
    if (row % 2 == 1) {
        rowView->setCell(prepareSeparatorCell());
        return rowView->cell();
    }
    const QString identifier = m_targetsList.at(row / 2);
    QVTargetCellView *cell = nullptr;
    switch (QVTargets::indexOfIdentifier(identifier)) {
    case 0: cell = prepareMacCell(); break;
    case 1: cell = prepareMobileCell(); break;
    case 2: cell = prepareWatchCell(); break;
    // Index 3 and an identifier that matches none of the cases above both end here.
    default: cell = prepareWebCell(); break;
    }
    cell->setTabTypeID(identifier);
    cell->setTargetDelegate(this);
    // The constructor asks for the rows in ascending order, so m_cellList ends up in the targets'
    // order, which activateTargetByID() relies on.
    if (!m_cellList.contains(cell))
        m_cellList.append(cell);
    rowView->setCell(cell);
    return cell;
}

int QVMainVC::heightOfRow(int row)
{
    return row % 2 == 0 ? kTargetRowHeight : kSeparatorRowHeight;
}

bool QVMainVC::shouldSelectRow(int row)
{
    return row % 2 == 0;
}

// For 4 targets, 400 for the target rows, 6 for three separators and 14 for seven spacings make
// 420. The formula needs at least one target.
int QVMainVC::tableHeightForTargetCount(int count)
{
    // Every row plus the spacing that follows it.
    const int rows = 2 * count - 1;
    return count * kTargetRowHeight + (count - 1) * kSeparatorRowHeight + rows * kRowSpacing;
}

QVTargetCellView *QVMainVC::prepareCell(const QString &cellIdentifier)
{
    QVTargetCellView *cell = QVTargetCellView::makeCell(cellIdentifier, QVTargetCellView::List::Targets);
    connect(cell, &QVTargetCellView::rowClicked, this, &QVMainVC::selectRow);
    return cell;
}

QVTargetCellView *QVMainVC::prepareMacCell()
{
    return prepareCell(QVTargetCellView::kMacCell);
}

QVTargetCellView *QVMainVC::prepareMobileCell()
{
    return prepareCell(QVTargetCellView::kMobileCell);
}

QVTargetCellView *QVMainVC::prepareWatchCell()
{
    return prepareCell(QVTargetCellView::kWatchCell);
}

QVTargetCellView *QVMainVC::prepareWebCell()
{
    return prepareCell(QVTargetCellView::kWebCell);
}

QWidget *QVMainVC::prepareSeparatorCell()
{
    return QVTargetCellView::makeSeparatorCell();
}

void QVMainVC::selectRow(QVTargetCellView *cell)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        auto *rowView = static_cast<QVTableRowView *>(m_rows.at(row));
        if (rowView->cell() == cell && !shouldSelectRow(row))
            return;
    }
    for (QWidget *row : std::as_const(m_rows)) {
        auto *rowView = static_cast<QVTableRowView *>(row);
        // Setting every row, not just the clicked one, clears the former selection, so at most one
        // row stays selected.
        rowView->setSelected(rowView->cell() == cell);
    }
    // A click on the picture switches its target on: the check follows as for the button.
    targetSelectionDidChange();
}

// Cells that have been deleted are left out, so a position here matches the target's index only
// while all cells live.
QList<QVTargetCellView *> QVMainVC::cellList() const
{
    QList<QVTargetCellView *> cells;
    for (const QPointer<QVTargetCellView> &cell : m_cellList) {
        if (cell)
            cells.append(cell);
    }
    return cells;
}

unsigned QVMainVC::checkTarget() const
{
    unsigned mask = 0;
    for (int i = 0; i < m_targetsList.size() && i < m_cellList.size(); ++i) {
        const QVTargetCellView *cell = m_cellList.at(i);
        // Only state 1 counts as on. The bit comes from the cell's identifier and not from its
        // row, so the mask does not depend on the order of the list.
        if (cell && cell->targetTypeButton() && cell->targetTypeButton()->state() == 1)
            mask |= QVTargets::maskForIndex(QVTargets::indexOfIdentifier(cell->tabTypeID()));
    }
    return mask;
}

void QVMainVC::checkImage()
{
    // Without an image the generate area stays as it is and no signal goes out, which is why
    // callers that need one send it themselves.
    if (!hasToolImage())
        return;
    // NoTargets and Ready share the same area and differ in whether its buttons work; Alert has
    // buttons of its own and leaves the ready ones as they were.
    switch (m_model.check(checkTarget())) {
    case QVSourceImageModel::Verdict::NoTargets:
        showReadyGenerateView();
        toggleGenerateButtonsOn(false);
        break;
    case QVSourceImageModel::Verdict::Ready:
        showReadyGenerateView();
        toggleGenerateButtonsOn(true);
        break;
    case QVSourceImageModel::Verdict::Alert:
        showAlertGenerateView();
        break;
    }
    Q_EMIT validationStateChanged();
}

void QVMainVC::showGenerateView(QWidget *view)
{
    // Asking again for the area already shown changes nothing, and so shows no fade.
    if (m_shownGenerateView == view)
        return;
    m_shownGenerateView = view;
    QVTransition::sharedTransition()->showChooseView(view, m_generalGenerateView, true);
}

// The first call, from the constructor, finds m_isNormalImage already true: showGenerateView()
// still puts the area in place, but no signal is sent.
void QVMainVC::showReadyGenerateView()
{
    const bool changed = !m_isNormalImage;
    m_isNormalImage = true;
    showGenerateView(m_readyGenerateView);
    if (changed)
        Q_EMIT validationStateChanged();
}

void QVMainVC::showAlertGenerateView()
{
    const bool changed = m_isNormalImage;
    m_isNormalImage = false;
    showGenerateView(m_alertGenerateView);
    if (changed)
        Q_EMIT validationStateChanged();
}

bool QVMainVC::respondsTo(Method method) const
{
    return method == Method::targetSelectionDidChange;
}

void QVMainVC::targetSelectionDidChange()
{
    checkImage();
    // Sent even when checkImage() stopped early for want of an image, since the target mask may
    // have changed.
    Q_EMIT validationStateChanged();
}

void QVMainVC::activateTargetByID(int tag)
{
    const QList<QVTargetCellView *> cells = cellList();
    // Tag 103 gives index 2 and so the third cell. kAddAllTag is handled separately, and a tag of
    // no target fails the range test below and switches nothing.
    const int index = QVTargets::indexOfAddTag(tag);
    if (tag == QVTargets::kAddAllTag) {
        for (QVTargetCellView *cell : cells) {
            if (cell->targetTypeButton())
                cell->targetTypeButton()->setState(1);
        }
    } else if (index >= 0 && index < cells.size()) {
        if (QVImageButton *button = cells.at(index)->targetTypeButton())
            button->setState(1);
    }
    checkImage();
    Q_EMIT validationStateChanged();
}

void QVMainVC::generateIcon(QObject *)
{
    // The model gets the mask as it stands at the click and decides whether to go on; a false
    // answer ends the command without calling the delegate.
    if (m_model.generate(checkTarget()))
        generateIcons();
}

void QVMainVC::generateWithScalingIcon(QObject *)
{
    if (m_model.generateWithScaling())
        generateIcons();
}

void QVMainVC::generateWithoutScalingIcon(QObject *)
{
    if (m_model.generateWithoutScaling())
        generateIcons();
}

void QVMainVC::generateIcons()
{
    if (m_delegate)
        m_delegate->showSplitter(checkTarget());
}

// ---- screen scale --------------------------------------------------------------------------------

void QVMainVC::setScaleFactorProvider(const ScaleFactorProvider &provider)
{
    m_scaleFactorProvider = provider;
}

double QVMainVC::readScaleFactor() const
{
    // The replacement reading comes first, if set, then the screen the window is on. A window not
    // yet created has no handle, and the widget's own ratio answers instead.
    if (m_scaleFactorProvider)
        return m_scaleFactorProvider();
    if (const QWindow *handle = window()->windowHandle()) {
        if (const QScreen *screen = handle->screen())
            return screen->devicePixelRatio();
    }
    return devicePixelRatioF();
}

void QVMainVC::discoveryScreenScale()
{
    // A second call leaves the running timer alone, so there is never more than one poll.
    if (m_scaleTimer)
        return;
    m_scaleTimer = new QTimer(this);
    m_scaleTimer->setInterval(kScalePollMilliseconds);
    connect(m_scaleTimer, &QTimer::timeout, this, &QVMainVC::pollScreenScale);
    m_scaleTimer->start();
}

void QVMainVC::pollScreenScale()
{
    const double factor = readScaleFactor();
    // Comparing with the last value keeps the preview from being set again every second; only a
    // change, such as 1.0 to 2.0, reloads it.
    if (factor == m_lastScaleFactor)
        return;
    m_lastScaleFactor = factor;
    reloadIcon();
}

// ---- state ---------------------------------------------------------------------------------------

void QVMainVC::setToolImage(const platform::Image &image)
{
    // The generate area is left as it was: a caller that wants it set up for this image calls
    // checkImage() itself.
    m_model.setToolImage(image);
    Q_EMIT validationStateChanged();
}
