/*
 * Fills six reference pages once from the renderer modules, then swaps them through one container
 * in a window of fixed size. A page's group tag, 0 to 5, is also its index into kPageSources and
 * the arrays of pages, tables, titles and captions, so these must share one order. The constructor
 * binds the form, awakeFromNib() takes the pages out of it and fills them, and windowDidLoad()
 * shows the first. From then on a button's tag leads to showPage(), which gives the page to the
 * shared transition.
 */
#include "QVIconInfoWC.h"

#include "ui_QVIconInfo.h"

#include "QVAuxiliaryWindow.h"
#include "QVTargets.h"

#include "Appearance.h"
#include "QVButton.h"
#include "QVButtonGroup.h"
#include "QVExportFileTable.h"
#include "QVPlugInLoader.h"
#include "QVTransition.h"
#include "QVWindowButton.h"
#include "Strings.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLoggingCategory>
#include <QTableWidget>

Q_LOGGING_CATEGORY(lcIconInfo, "tandrel.shell.iconinfo")

namespace {

// Where each page's files come from: the target's renderer module and one of its file sets.
struct PageSource {
    QVTargets::Index target;
    const char *fileSet;
};
// Indexed by group tag. The file set's name must equal an identifier the module reports, or the
// page loses its table and shows a notice.
constexpr PageSource kPageSources[QVIconInfoWC::kPageCount] = {
    {QVTargets::Mac, "iconset"}, {QVTargets::iOS, "iphone"},   {QVTargets::iOS, "ipad"},
    {QVTargets::Watch, "watch"}, {QVTargets::Web, "webclip"}, {QVTargets::Web, "favicon"},
};

// The header labels, the texts and the used flags in fillTable() follow this order; a new column
// has to go into each of them at the same place.
enum Column { FileColumn, PixelsColumn, PointSizeColumn, ScaleColumn, UseColumn, ColumnCount };

QString interfaceString(const char *key)
{
    return platform::localizedString("QVInterfaceString", QString::fromUtf8(key));
}

QString pixelsText(const QList<int> &pixels)
{
    // One size is a square, 512 giving "512 × 512"; several are listed by side, 16, 32 and 48
    // giving "16, 32, 48".
    if (pixels.size() == 1)
        return QStringLiteral("%1 × %1").arg(pixels.first());
    QStringList sides;
    for (int side : pixels)
        sides.append(QString::number(side));
    return sides.join(QStringLiteral(", "));
}

QString useText(const QVExportFile &file)
{
    // Role "launcher" with subtype "42mm" gives "launcher (42mm)".
    if (file.subtype.isEmpty())
        return file.role;
    return QStringLiteral("%1 (%2)").arg(file.role, file.subtype);
}

void fillTable(QTableWidget *table, const QList<QVExportFile> &files)
{
    table->setColumnCount(ColumnCount);
    table->setHorizontalHeaderLabels({interfaceString("File"), interfaceString("Pixels"),
                                      interfaceString("Points"), interfaceString("Scale"), interfaceString("Use")});
    table->setRowCount(int(files.size()));
    // File and pixels show in any case. Each other column needs one file with a text for it, so an
    // empty set keeps just the first two.
    std::array<bool, ColumnCount> used{true, true, false, false, false};
    for (int row = 0; row < files.size(); ++row) {
        const QVExportFile &file = files.at(row);
        const QString texts[ColumnCount] = {file.name, pixelsText(file.pixels), file.pointSize, file.scale,
                                            useText(file)};
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            table->setItem(row, column, item);
            used[column] = used[column] || !texts[column].isEmpty();
        }
        // The numbers are kept beside the text, so a reader of the table need not take "16, 32,
        // 48" apart.
        QVariantList pixels;
        for (int side : file.pixels)
            pixels.append(side);
        table->item(row, PixelsColumn)->setData(Qt::UserRole, pixels);
    }
    // A column no file of this set has is left out.
    for (int column = 0; column < ColumnCount; ++column)
        table->setColumnHidden(column, !used[column]);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    // Sets all columns, so the exception for the file name has to follow; the other order would
    // undo the stretch.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(FileColumn, QHeaderView::Stretch);
}

} // namespace

QVIconInfoWC::QVIconInfoWC(QObject *parent)
    : QVWindowController(parent)
    , m_window(std::make_unique<QVAuxiliaryWindow>(QStringLiteral("IconInfoWindow"), platform::kAppearanceVibrantDark))
    , m_ui(std::make_unique<Ui::QVIconInfo>())
{
    m_ui->setupUi(m_window.get());
    m_pages = {m_ui->macIconSupportView, m_ui->iPhoneIconSupportView, m_ui->iPadIconSupportView,
               m_ui->watchIconSupportView, m_ui->webIconSupportView, m_ui->faviconIconSupportView};
    m_tables = {m_ui->macIconTable, m_ui->iPhoneIconTable, m_ui->iPadIconTable,
                m_ui->watchIconTable, m_ui->webIconTable, m_ui->faviconIconTable};
    m_titles = {m_ui->macIconSupportTitle, m_ui->iPhoneIconSupportTitle, m_ui->iPadIconSupportTitle,
                m_ui->watchIconSupportTitle, m_ui->webIconSupportTitle, m_ui->faviconIconSupportTitle};
    m_captions = {m_ui->macIconSupportCaption, m_ui->iPhoneIconSupportCaption, m_ui->iPadIconSupportCaption,
                  m_ui->watchIconSupportCaption, m_ui->webIconSupportCaption, m_ui->faviconIconSupportCaption};
    // Needs the four arrays filled: awakeFromNib() works on the pages and tables through them, and
    // windowDidLoad() can show a page only after that.
    awakeFromNib();
    windowDidLoad();
}

QVIconInfoWC::~QVIconInfoWC()
{
    // The pages not shown have no parent; the shown one goes with the window.
    for (const QPointer<QWidget> &page : m_pages) {
        // The window still exists in this body, so a missing parent marks a page that the window
        // will not delete.
        if (page && !page->parentWidget())
            delete page.data();
    }
}

QWidget *QVIconInfoWC::window() const { return m_window.get(); }
QWidget *QVIconInfoWC::generalControlsView() const { return m_ui->generalControlsView; }
QVButtonGroup *QVIconInfoWC::typeVersionTypeControl() const { return m_ui->typeVersionTypeControl; }
QWidget *QVIconInfoWC::generalIconSupportView() const { return m_ui->generalIconSupportView; }

QWidget *QVIconInfoWC::page(int tag) const
{
    return tag >= 0 && tag < kPageCount ? m_pages[size_t(tag)].data() : nullptr;
}

QTableWidget *QVIconInfoWC::fileTable(int tag) const
{
    return tag >= 0 && tag < kPageCount ? m_tables[size_t(tag)] : nullptr;
}

QWidget *QVIconInfoWC::shownPage() const
{
    for (const QPointer<QWidget> &page : m_pages) {
        if (page && page->parentWidget() == m_ui->generalIconSupportView)
            return page;
    }
    return nullptr;
}

void QVIconInfoWC::awakeFromNib()
{
    m_window->setFixedSize(m_window->size());
    m_closeWindowButton = m_window->addWindowButton(QVAuxiliaryWindow::Button::Close, QStringLiteral("groupIconInfo"),
                                                    QRect(8, 12, 12, 12), m_ui->generalControlsView);
    QVButtonGroup *group = m_ui->typeVersionTypeControl;
    for (QVButton *button : group->buttons())
        button->setAccessibleName(button->title());
    group->wireChildren();
    connect(group, &QVButtonGroup::triggered, this, &QVIconInfoWC::changeTypeVersionTypeControl);

    // The pages leave the form: the transition puts one at a time into the container.
    for (const QPointer<QWidget> &page : m_pages) {
        // A widget without a parent counts as a window of its own, so the page is hidden before it
        // leaves. Until the container takes it, deleting it falls to the destructor.
        page->hide();
        page->setParent(nullptr);
    }
    fillPages();
}

void QVIconInfoWC::windowDidLoad()
{
    // The pages take the container's size when they go in: the container has its own first.
    m_window->layout()->activate();
    // Goes through showPage(), so the buttons and m_requestedPage agree with the container from
    // the start.
    showMacIconSupport();
}

void QVIconInfoWC::fillPages()
{
    // Keyed by module because pages share one: iPhone and iPad both use the iOS target, so its
    // module is asked at tag 1 and the answer reused at tag 2.
    QHash<QString, QList<QVExportFileSet>> setsOfModule;
    for (int tag = 0; tag < kPageCount; ++tag) {
        const QString module = QVTargets::target(kPageSources[tag].target).module;
        if (!setsOfModule.contains(module)) {
            auto *table = qobject_cast<QVExportFileTable *>(QVPlugInLoader::shared().root(module));
            if (!table)
                qCWarning(lcIconInfo, "%s offers no table of its files", qPrintable(module));
            // An empty list is kept as well, so a module that offers no table is looked up and
            // warned about once, not once per page.
            setsOfModule.insert(module, table ? table->exportFileSets() : QList<QVExportFileSet>());
        }
        // Points into the list held by setsOfModule and is used up before the next tag can insert.
        // If two sets had the same identifier, the later one would win.
        const QVExportFileSet *found = nullptr;
        for (const QVExportFileSet &set : std::as_const(setsOfModule[module])) {
            if (set.identifier == QLatin1String(kPageSources[tag].fileSet))
                found = &set;
        }
        if (found) {
            fillTable(m_tables[size_t(tag)], found->files);
            m_tables[size_t(tag)]->setAccessibleName(m_titles[size_t(tag)]->text());
            continue;
        }
        // Reached both for a missing module and for one without this set. The page can still be
        // chosen; only its table goes and its caption changes.
        m_tables[size_t(tag)]->hide();
        m_captions[size_t(tag)]->setText(
            interfaceString("The renderer for these icons is not installed, so its files cannot be listed."));
    }
}

void QVIconInfoWC::changeTypeVersionTypeControl(QVButton *sender)
{
    if (!sender)
        return;
    switch (sender->groupTag()) {
    case 0: showMacIconSupport(); break;
    case 1: showiPhoneIconSupport(); break;
    case 2: showiPadIconSupport(); break;
    case 3: showWatchIconSupport(); break;
    case 4: showWebIconSupport(); break;
    case 5: showFaviconIconSupport(); break;
    default: break;
    }
}

void QVIconInfoWC::showMacIconSupport() { showPage(0); }
void QVIconInfoWC::showiPhoneIconSupport() { showPage(1); }
void QVIconInfoWC::showiPadIconSupport() { showPage(2); }
void QVIconInfoWC::showWatchIconSupport() { showPage(3); }
void QVIconInfoWC::showWebIconSupport() { showPage(4); }
void QVIconInfoWC::showFaviconIconSupport() { showPage(5); }

void QVIconInfoWC::showPage(int tag)
{
    QWidget *chosen = page(tag);
    // The page already in the container (or on its way there) stays as it is.
    if (!chosen || chosen == m_requestedPage)
        return;
    // Recorded before the two calls below, so if either led back here for the same page, the check
    // above would end it.
    m_requestedPage = chosen;
    // Brings the buttons into line when the page is chosen by a call and not by a click.
    m_ui->typeVersionTypeControl->selectSegmentWithTag(tag);
    QVTransition::sharedTransition()->showChooseView(chosen, m_ui->generalIconSupportView, true);
}
