/*
 * Carries a panel from view loading to the release of its plug-in. Loading fills the wells with a
 * placeholder, the first start hands the source image to the plug-in, and previews then come back
 * slot by slot through fillSlot. A dropped picture travels the other way, but only once a first
 * preview has arrived. An export gives the renderer a completion that may outlive the panel, and
 * its result becomes a message line, a sound and signals. Destroying the plug-in is final: starts,
 * fills, drops and exports all stop on the same flag.
 */
#include "QVPanelVC.h"

#include "QVImageWell.h"
#include "QVServiceFunctions.h"

#include "QVButton.h"
#include "QVButtonGroup.h"
#include "QVTransition.h"
#include "Resources.h"
#include "Sound.h"

#include "Strings.h"
#include "UserNotificationCenter.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcPanels, "tandrel.panels")

namespace {

QVPanelVC::ExportDestinationProvider &defaultDestinationProvider()
{
    static QVPanelVC::ExportDestinationProvider provider;
    return provider;
}

std::function<QString()> &soundNameProvider()
{
    static std::function<QString()> provider;
    return provider;
}

// Empty means no override: each finished export then asks for the installed services instead.
std::optional<QVShellServices> &servicesOverride()
{
    static std::optional<QVShellServices> services;
    return services;
}

// The completion sound of an export whose panel has already gone: kept until the next one.
std::unique_ptr<platform::Sound> &orphanSound()
{
    static std::unique_ptr<platform::Sound> sound;
    return sound;
}

// The key is the English text itself, which translate() returns unchanged when no translation is
// found.
QString interfaceString(const char *key)
{
    return QCoreApplication::translate("QVInterfaceString", key);
}

// The renderers handed to a later turn wait as queued calls to this object, apart from every
// other queued call of the application, so that they alone can be run when the event loop ends.
struct Releases {
    // A child of the application, so it turns null when the application is deleted, and releases()
    // then makes a fresh one for the next application.
    QPointer<QObject> context;
    bool loopEnded = false;
};

Releases &releases()
{
    static Releases state;
    QCoreApplication *app = QCoreApplication::instance();
    if (app && !state.context) {
        state.context = new QObject(app);
        state.loopEnded = false;
        QObject::connect(app, &QCoreApplication::aboutToQuit, state.context, [] {
            // Set before the queued calls are run: if a dying object hands over another one
            // meanwhile, dropLater sees the flag and lets it go at once instead of queueing it for
            // a loop that has ended.
            releases().loopEnded = true;
            QCoreApplication::sendPostedEvents(releases().context, QEvent::MetaCall);
        });
    }
    return state;
}

} // namespace

void QVPanelVC::dropLater(std::shared_ptr<void> dying)
{
    Releases &state = releases();
    if (!state.context || state.loopEnded)
        return; // `dying` goes here
    // The queued call holds its own reference, so the caller's stack unwinds before the object can
    // go. Anyone else still sharing it keeps it alive beyond that.
    QTimer::singleShot(0, state.context, [dying]() mutable { dying.reset(); });
}

// The default destination provider is copied here, so changing the default later affects only
// panels made afterwards.
QVPanelVC::QVPanelVC(QVTargets::Index target, QWidget *parent)
    : QWidget(parent), m_target(target),
      m_destinationProvider(defaultDestinationProvider())
{
}

QVPanelVC::~QVPanelVC()
{
    if (m_completeSound)
        m_completeSound->stop();
}

// --- Plug-ins ---------------------------------------------------------------------------------

void QVPanelVC::logMissingPlugIn(const QString &moduleName)
{
    const QVPlugInLoader &loader = QVPlugInLoader::shared();
    qCWarning(lcPanels, "no plug-in %s: %s", qPrintable(loader.modulePath(moduleName)),
              qPrintable(loader.errorString()));
}

// --- Lifecycle --------------------------------------------------------------------------------

void QVPanelVC::loadView()
{
    if (m_viewLoaded)
        return;
    // Set before setupView so that a nested call made while the view is being built returns at
    // once.
    m_viewLoaded = true;
    setupView();
    // Runs after setupView because it looks for a label and a layout that the view may have
    // brought with it.
    setUpMessageLabel();
    const platform::Image placeholder = preparingImage();
    for (const Well &entry : std::as_const(m_wells)) {
        if (entry.well)
            entry.well->setImage(placeholder);
    }
    m_startingGenerationComplete = false;
}

void QVPanelVC::startIconsGeneration()
{
    if (m_startingGenerationComplete || m_destroyed)
        return;
    loadView();
    // Has to follow loadView, which resets this flag to false; set earlier, it would be lost and a
    // second call would start the plug-in again. It is set without a plug-in too, so later calls
    // then do nothing.
    m_startingGenerationComplete = true;
    if (!hasPlugIn())
        return;
    plugInStart(m_sourceImage);
}

std::function<void()> QVPanelVC::startHandler()
{
    // The handler may be called after the panel has been deleted; the guarded pointer makes that
    // call a no-op.
    QPointer<QVPanelVC> self(this);
    return [self] {
        if (self)
            self->startIconsGeneration();
    };
}

void QVPanelVC::destroyPlugIn()
{
    if (m_destroyed)
        return;
    // Raised before the release, so a preview or a second destroy call arriving during
    // plugInRelease is ignored. didDestroyPlugIn runs even when there was no plug-in.
    m_destroyed = true;
    if (hasPlugIn())
        plugInRelease();
    didDestroyPlugIn();
}

// --- Wells ------------------------------------------------------------------------------------

void QVPanelVC::addWell(QVImageWell *well, int slot)
{
    if (!well)
        return;
    m_wells.append(Well{well, slot});
    connect(well, &QVImageWell::userDroppedImage, this,
            [this, well](const platform::Image &image) { wellDropped(well, image); });
    // A cleared well is not a picture for its slot: nothing is sent, the slot keeps its render.
}

QList<QVImageWell *> QVPanelVC::wells() const
{
    QList<QVImageWell *> result;
    for (const Well &entry : m_wells)
        result.append(entry.well);
    return result;
}

// Several wells may be registered for one slot, and each of them shows the same picture. Entries
// whose well is null are skipped here, whereas wells() keeps them in place.
QList<QVImageWell *> QVPanelVC::wellsOfSlot(int slot) const
{
    QList<QVImageWell *> result;
    for (const Well &entry : m_wells) {
        if (entry.slot == slot && entry.well)
            result.append(entry.well);
    }
    return result;
}

int QVPanelVC::slotOfWell(const QVImageWell *well) const
{
    for (const Well &entry : m_wells) {
        if (entry.well == well)
            return entry.slot;
    }
    return -1;
}

platform::Image QVPanelVC::preparingImage()
{
    // A missing resource gives a null image, which callers pass on to the wells as it is.
    const QPixmap pixmap = platform::bundleImage(platform::kMainBundlePrefix, QStringLiteral("PreparingDZ"));
    if (pixmap.isNull())
        return {};
    return platform::Image(pixmap.toImage().convertToFormat(platform::kCanvasFormat));
}

void QVPanelVC::fillSlot(int slot, const platform::Image &image)
{
    if (m_destroyed)
        return;
    for (const Well &entry : std::as_const(m_wells)) {
        if (entry.slot == slot && entry.well)
            entry.well->setImage(image);
    }
    // The first fill of any slot opens drops for all slots, even those still showing the
    // placeholder.
    m_readyGenerate = true;
    didFillSlot(slot);
    Q_EMIT slotFilled(slot);
}

void QVPanelVC::wellDropped(QVImageWell *well, const platform::Image &image)
{
    // Before the first preview the renderer may still be starting: the picture stays where the
    // user put it and the slot's own preview replaces it when it comes.
    if (!m_readyGenerate || m_destroyed || image.isNull() || !hasPlugIn())
        return;
    const int slot = slotOfWell(well);
    if (slot < 0)
        return;
    plugInSendSlot(slot, image);
    const platform::Image placeholder = preparingImage();
    // Every well of the slot goes back to the placeholder, not just the one dropped on, until
    // fillSlot brings the slot's next preview.
    for (QVImageWell *twin : wellsOfSlot(slot))
        twin->setImage(placeholder);
    Q_EMIT slotDropSent(slot);
}

// --- Exports ----------------------------------------------------------------------------------

void QVPanelVC::setExportDestinationProvider(ExportDestinationProvider provider)
{
    m_destinationProvider = std::move(provider);
}

void QVPanelVC::setDefaultExportDestinationProvider(ExportDestinationProvider provider)
{
    defaultDestinationProvider() = std::move(provider);
}

QString QVPanelVC::exportMessage() const
{
    return m_message;
}

void QVPanelVC::setExportSoundNameProvider(std::function<QString()> provider)
{
    soundNameProvider() = std::move(provider);
}

void QVPanelVC::setShellServices(std::optional<QVShellServices> services)
{
    servicesOverride() = std::move(services);
}

void QVPanelVC::runExport(const std::function<void(ExportCompletion)> &send)
{
    QVRendererInterface *plugIn = renderer();
    if (!plugIn || m_destroyed)
        return;
    showExportMessage(QString());
    // Handed over at each export, so a provider set on the panel since the last one takes effect
    // now. The previous message has already been cleared.
    plugIn->setExportDestinationProvider(m_destinationProvider);
    send(exportCompletion());
}

QVPanelVC::ExportCompletion QVPanelVC::exportCompletion()
{
    QPointer<QVPanelVC> self(this);
    return [self](bool nothingExported) { handleExportCompletion(self, nothingExported); };
}

void QVPanelVC::handleExportCompletion(const QPointer<QVPanelVC> &panel, bool nothingExported)
{
    // Read now: the renderer keeps the outcome of the export whose completion this is.
    const QVRendererInterface *plugIn = panel ? panel->renderer() : nullptr;
    const QVRendererInterface::ExportOutcome outcome = plugIn ? plugIn->lastExportOutcome()
                                                              : QVRendererInterface::ExportOutcome();
    if (nothingExported) {
        // A cancel has no reason and says nothing; a failure says why.
        if (panel) {
            panel->showExportMessage(outcome.failureReason.isEmpty()
                                         ? QString()
                                         : platform::formatString(interfaceString("The export failed: %@."),
                                                                  {outcome.failureReason}));
            Q_EMIT panel->exportCompleted(true);
        }
        return;
    }
    // From here on the export succeeded, and the sound and the shell event happen even if the
    // panel is gone. A provider that returns an empty name silences the sound.
    const QString name = soundNameProvider() ? soundNameProvider()() : QVServiceFunctions::defaultExportSound();
    if (!name.isEmpty()) {
        // The sound must outlive this block to be heard, so the panel keeps it, or the orphan
        // holder when there is no panel. Storing it replaces the sound of the previous export.
        std::unique_ptr<platform::Sound> sound = platform::Sound::named(name);
        if (sound)
            sound->play();
        (panel ? panel->m_completeSound : orphanSound()) = std::move(sound);
        if (panel)
            Q_EMIT panel->exportSoundRequested(name);
    }
    const QVShellServices services = servicesOverride() ? *servicesOverride() : QVShellServices::installed();
    if (services.eventFired)
        services.eventFired(QStringLiteral("CreateIcon"));
    // Tested again because a slot connected to exportSoundRequested may have deleted the panel.
    if (!panel)
        return;
    // The notification tells where the files went; without a server to show it, the panel does.
    if (!outcome.path.isEmpty() && !platform::UserNotificationCenter::defaultCenter()->hasNotificationServer())
        panel->showExportMessage(platform::formatString(interfaceString("Exported to “%@”."),
                                                        {QDir::toNativeSeparators(outcome.path)}));
    // Emitted last, so a receiver that reads exportMessage() finds the final text.
    Q_EMIT panel->exportCompleted(false);
}

void QVPanelVC::setUpMessageLabel()
{
    m_messageLabel = findChild<QLabel *>(QStringLiteral("exportMessageLabel"));
    if (!m_messageLabel) {
        m_messageLabel = new QLabel(this);
        m_messageLabel->setObjectName(QStringLiteral("exportMessageLabel"));
    }
    // A row of its own under everything else, across the whole panel: the line never squeezes
    // the buttons a form may have put beside it, and is cut in the middle when it is too long.
    const std::function<QLayout *(QLayout *)> holderOf = [&](QLayout *layout) -> QLayout * {
        // Searches nested layouts as well, since the label has to be removed from the very layout
        // that holds it. A null layout, as for a plain widget item, ends the recursion.
        for (int i = 0; layout && i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (item->widget() == m_messageLabel)
                return layout;
            if (QLayout *found = holderOf(item->layout()))
                return found;
        }
        return nullptr;
    };
    if (QLayout *holder = holderOf(layout()))
        holder->removeWidget(m_messageLabel);
    m_messageLabel->setParent(this);
    auto *rows = qobject_cast<QBoxLayout *>(layout());
    // Without a top-to-bottom box layout there is no row to append to, so the panel positions the
    // label by hand in placeMessageLabel.
    m_ownMessageLabel = !rows || rows->direction() != QBoxLayout::TopToBottom;
    if (!m_ownMessageLabel)
        rows->addWidget(m_messageLabel);
    m_messageLabel->setWordWrap(false);
    // The ignored width keeps a long message from widening the panel; the text is shortened to the
    // width the label gets.
    m_messageLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The row is there, empty, before any export: a line that comes moves no button.
    m_messageLabel->setMinimumHeight(m_messageLabel->fontMetrics().height());
    m_messageLabel->installEventFilter(this);
    placeMessageLabel();
}

void QVPanelVC::showExportMessage(const QString &text)
{
    if (!m_messageLabel)
        return;
    // The full text is kept apart from the label's shortened one, so it can be cut anew when the
    // width changes. The tooltip and accessible name also carry it whole.
    m_message = text;
    m_messageLabel->setToolTip(text);
    m_messageLabel->setAccessibleName(text);
    elideMessage();
    if (m_ownMessageLabel) {
        placeMessageLabel();
        m_messageLabel->raise();
    }
}

void QVPanelVC::elideMessage()
{
    if (!m_messageLabel)
        return;
    const int width = m_messageLabel->contentsRect().width();
    // Before the label has a width, the whole text is set; the label's first resize then shortens
    // it.
    m_messageLabel->setText(width > 0 ? m_messageLabel->fontMetrics().elidedText(m_message, Qt::ElideMiddle, width)
                                      : m_message);
}

void QVPanelVC::placeMessageLabel()
{
    if (!m_messageLabel || !m_ownMessageLabel)
        return;
    const int height = m_messageLabel->sizeHint().height();
    // In a panel 400 wide and 300 high, a label 16 high lands at x 8, y 280 and is 384 wide,
    // leaving 4 below it. The limits at zero keep a tiny panel from giving negative values.
    m_messageLabel->setGeometry(8, std::max(0, this->height() - height - 4), std::max(0, width() - 16), height);
}

void QVPanelVC::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeMessageLabel();
}

bool QVPanelVC::eventFilter(QObject *watched, QEvent *event)
{
    // Catches size changes made by a layout as well as those from placeMessageLabel. The event is
    // only observed and still reaches the label.
    if (watched == m_messageLabel && event->type() == QEvent::Resize)
        elideMessage();
    return QWidget::eventFilter(watched, event);
}

// --- Pages ------------------------------------------------------------------------------------

void QVPanelVC::wirePages(QVButtonGroup *group, QWidget *container, const QList<QWidget *> &pages)
{
    if (!container || pages.isEmpty())
        return;
    QList<QPointer<QWidget>> kept;
    for (QWidget *page : pages) {
        if (!page)
            continue;
        // A widget without a parent is a window of its own, so the page is hidden before it is
        // detached. The guarded pointers notice pages deleted elsewhere.
        page->hide();
        page->setParent(nullptr);
        kept.append(page);
    }
    // A page the transition has taken out has no parent; it goes with its container.
    QObject::connect(container, &QObject::destroyed, [kept] {
        for (const QPointer<QWidget> &page : kept) {
            if (page && !page->parentWidget())
                delete page.data();
        }
    });
    // The first page appears at once; only later choices through the group are animated.
    showPage(pages.first(), container, false);
    if (!group)
        return;
    QPointer<QWidget> host(container);
    QObject::connect(group, &QVButtonGroup::triggered, container, [host, kept](QVButton *button) {
        if (!button || !host)
            return;
        const int tag = button->groupTag();
        // Only tags 0 and 1 choose a page, and the page must still exist: with a single page, tag
        // 1 changes nothing.
        if (tag < 0 || tag >= kept.size() || tag > 1 || !kept.at(tag))
            return;
        showPage(kept.at(tag), host, true);
    });
}

void QVPanelVC::showPage(QWidget *page, QWidget *container, bool animated)
{
    if (!page || !container)
        return;
    QVTransition::sharedTransition()->showChooseView(page, container, animated);
}
