/*
 * Builds a target row from its form and turns its buttons' actions into delegate calls or the
 * rowClicked signal. A constant table ties cell identifier, target and image names together;
 * makeCell() looks it up by cell identifier, while the images set later are looked up by target.
 * The order matters: makeCell() leaves the target identifier empty, so the list's owner has to set
 * it before the row is first shown, when showEvent() picks the on/off images. The child widgets
 * are held in guarded pointers, which become null when makeCell() deletes those a list doesn't
 * use.
 */
#include "QVTargetCellView.h"

#include "ui_QVTargetCellView.h"

#include "QVProgressIndicator.h"
#include "QVSplitterImageView.h"
#include "QVTargetCellViewDelegate.h"
#include "QVTargets.h"

#include "QVAccessibleControl.h"

#include "Fonts.h"
#include "Strings.h"

#include <QEnterEvent>
#include <QFrame>
#include <QMouseEvent>

namespace {

struct CellLook {
    // A reference to the class's static string, not a copy, so an entry must be given strings that
    // live as long as the table.
    const QString &cellIdentifier;
    const QString &target;
    QLatin1String imagePrefix;
    QLatin1String picture;
};

// What the form gives each cell identifier: the target it stands for, the image family of its
// on/off button and its picture.
const CellLook kLooks[] = {
    {QVTargetCellView::kMacCell, QVTargets::kMac, QLatin1String("SidebarOSX"), QLatin1String("TargetPictureOSX")},
    {QVTargetCellView::kMobileCell, QVTargets::kiOS, QLatin1String("SidebariOS"), QLatin1String("TargetPictureiOS")},
    {QVTargetCellView::kWatchCell, QVTargets::kWatch, QLatin1String("SidebarWatch"), QLatin1String("TargetPictureWatch")},
    {QVTargetCellView::kWebCell, QVTargets::kWeb, QLatin1String("SidebarWeb"), QLatin1String("TargetPictureWeb")},
};

const CellLook *lookForCell(const QString &cellIdentifier)
{
    for (const CellLook &look : kLooks) {
        if (look.cellIdentifier == cellIdentifier)
            return &look;
    }
    return nullptr;
}

// Compares the untranslated identifier exactly, case included: "iOS Icons" finds the mobile entry,
// its translated title would not.
const CellLook *lookForTarget(const QString &target)
{
    for (const CellLook &look : kLooks) {
        if (look.target == target)
            return &look;
    }
    return nullptr;
}

} // namespace

QVTargetCellView::QVTargetCellView(QWidget *parent)
    : QWidget(parent)
{
    // A function-local static, so the accessible description is registered once, when the first
    // row is constructed, and not again for later rows.
    static const bool described = [] {
        QVAccessibleControl::describeAsButton(QStringLiteral("QVTargetCellView"), QAccessible::ListItem);
        return true;
    }();
    Q_UNUSED(described)

    Ui::QVTargetCellView ui;
    ui.setupUi(this);
    m_targetTypeButton = ui.targetTypeButton;
    m_splitterImageView = ui.splitterImageView;
    m_splitterImageButton = ui.splitterImageButton;
    m_progress = ui.progress;
    m_closeTargetSectionButton = ui.closeTargetSectionButton;
    m_titleLabel = ui.titleLabel;
    m_progress->awakeFromNib();
    m_titleLabel->setFont(platform::fontNamed(QStringLiteral("HelveticaNeue-Light"), 15));

    // The row-wide button lies over the picture and the name, under the row's own buttons.
    m_splitterImageButton->raise();
    // Each raise() puts its widget on top of all its siblings, so these two must follow the
    // row-wide button's. That button covers the whole row and would otherwise take their clicks.
    m_targetTypeButton->raise();
    m_closeTargetSectionButton->raise();

    connect(m_targetTypeButton, &QVImageButton::triggered, this, [this](QVImageButton *b) { changeTarget(b); });
    connect(m_splitterImageButton, &QVImageButton::triggered, this, [this](QVImageButton *b) { clickOnButton(b); });
    connect(m_closeTargetSectionButton, &QVImageButton::triggered, this,
            [this](QVImageButton *b) { closeTargetSection(b); });
}

QVTargetCellView::~QVTargetCellView() = default;

QVTargetCellView *QVTargetCellView::makeCell(const QString &cellIdentifier, List list, QWidget *parent)
{
    auto *cell = new QVTargetCellView(parent);
    cell->setObjectName(cellIdentifier);
    if (const CellLook *look = lookForCell(cellIdentifier)) {
        cell->m_targetTypeButton->setImageName(look->imagePrefix + QLatin1String("Off"));
        cell->m_splitterImageView->setImageName(look->picture);
        // The target identifier is also the lookup key for the translated title.
        const QString title = platform::localizedString("QVInterfaceString", look->target);
        cell->m_titleLabel->setText(title);
        // The row, its on/off button and the button over its picture all stand for the target.
        for (QWidget *named : {static_cast<QWidget *>(cell), static_cast<QWidget *>(cell->m_targetTypeButton),
                               static_cast<QWidget *>(cell->m_splitterImageButton)})
            named->setAccessibleName(title);
    }
    // Deleting the widgets also drops the close button's connection and nulls both outlets, which
    // is why the hover handlers test the pointer first.
    if (list == List::Targets) {
        delete cell->m_closeTargetSectionButton;
        delete cell->m_progress;
    } else {
        cell->m_closeTargetSectionButton->setAccessibleName(
            platform::localizedString("QVInterfaceString", QStringLiteral("Close Tab")));
    }
    return cell;
}

QWidget *QVTargetCellView::makeSeparatorCell(QWidget *parent)
{
    auto *separator = new QFrame(parent);
    separator->setObjectName(kSeparatorCell);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedHeight(2);
    return separator;
}

QString QVTargetCellView::cellIdentifierForTarget(const QString &tabTypeID)
{
    const CellLook *look = lookForTarget(tabTypeID);
    return look ? look->cellIdentifier : QString();
}

QVImageButton::OnOffImages QVTargetCellView::onOffImages(const QString &tabTypeID)
{
    const CellLook *look = lookForTarget(tabTypeID);
    if (!look)
        return {};
    // The returned function keeps its own copy of the prefix and puts the "on" name first in each
    // list. For "iOS Icons", active becomes SidebariOSOn, SidebariOSOff and pressed becomes
    // SidebariOSOnPressed, SidebariOSOffPressed.
    const QString prefix = look->imagePrefix;
    return [prefix](QStringList &active, QStringList &inactive, QStringList &pressed, QStringList &rollover) {
        const QString on = prefix + QLatin1String("On");
        const QString off = prefix + QLatin1String("Off");
        active = {on, off};
        inactive = {on, off};
        pressed = {on + QLatin1String("Pressed"), off + QLatin1String("Pressed")};
        rollover = {on + QLatin1String("Hover"), off + QLatin1String("Hover")};
    };
}

void QVTargetCellView::setTabTypeID(const QString &identifier)
{
    // Only stores the identifier. A row already shown keeps its images until it is shown in
    // another window or viewDidMoveToWindow() is called.
    m_tabTypeID = identifier;
}

void QVTargetCellView::viewDidMoveToWindow()
{
    if (!m_targetTypeButton)
        return;
    const QVImageButton::OnOffImages images = onOffImages(m_tabTypeID);
    // An unknown or still empty identifier gives an empty function, and the button keeps the image
    // makeCell() gave it.
    if (images)
        m_targetTypeButton->customizeImageForOnOffButton(images);
}

void QVTargetCellView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown in another window than last time (or for the first time): the row has moved there.
    if (m_placedInWindow != window()) {
        // Remembered so that hiding and showing the row again in the same window doesn't set the
        // images again.
        m_placedInWindow = window();
        viewDidMoveToWindow();
    }
}

void QVTargetCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_splitterImageButton)
        m_splitterImageButton->setGeometry(rect());
}

void QVTargetCellView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    mouseEntered();
}

void QVTargetCellView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    mouseExited();
}

void QVTargetCellView::mouseEntered()
{
    // Qt sends a parent no leave event when the pointer moves onto its child, so the close button
    // stays visible while the pointer is on it.
    if (m_closeTargetSectionButton)
        m_closeTargetSectionButton->show();
}

void QVTargetCellView::mouseExited()
{
    if (m_closeTargetSectionButton)
        m_closeTargetSectionButton->hide();
}

void QVTargetCellView::closeTargetSection(QObject *)
{
    if (m_targetDelegate && m_targetDelegate->respondsTo(QVTargetCellViewDelegate::Method::tabDidClose))
        m_targetDelegate->tabDidClose(this);
}

// The call carries no row, so the delegate has to read the rows' states itself.
void QVTargetCellView::changeTarget(QObject *)
{
    if (m_targetDelegate
        && m_targetDelegate->respondsTo(QVTargetCellViewDelegate::Method::targetSelectionDidChange))
        m_targetDelegate->targetSelectionDidChange();
}

void QVTargetCellView::clickOnButton(QObject *)
{
    // Sets the state to on instead of toggling it, so clicking the picture of a chosen target
    // doesn't turn it off. This comes before the signal, so its receivers already read the new
    // state.
    if (m_targetTypeButton)
        m_targetTypeButton->setState(1);
    // As if the row itself had been clicked: the list selects it.
    Q_EMIT rowClicked(this);
}

void QVTargetCellView::mousePressEvent(QMouseEvent *event)
{
    // Unlike clickOnButton(), a press on the row itself leaves the on/off state alone. Other mouse
    // buttons go to QWidget, which ignores the event and so lets it reach the parent.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT rowClicked(this);
        return;
    }
    QWidget::mousePressEvent(event);
}
