// The document window's menu rules, case by case: which commands are enabled and which items
// are marked for each state of the source-image view and the target tabs.

#include "QVMenuValidation.h"
#include "QVTargets.h"

#include <QTest>

using State = QVMenuValidation::State;
using Result = QVMenuValidation::Result;
using ItemState = QVMenuValidation::ItemState;

Q_DECLARE_METATYPE(QVMenuCommand)
Q_DECLARE_METATYPE(QVMenuValidation::State)
Q_DECLARE_METATYPE(QVMenuValidation::Result)

namespace {

// The source-image view with no tabs shown.
State source(unsigned mask, bool toolImage, bool normal)
{
    State state;
    state.targetMask = mask;
    state.hasToolImage = toolImage;
    state.isNormalImage = normal;
    return state;
}

// Tabs shown, over a source-image view that would allow everything.
State tabs(const QStringList &identifiers, int active, int iOSType = 0)
{
    State state = source(15, true, true);
    state.hasTabs = true;
    state.tabIdentifiers = identifiers;
    state.currentActiveTab = active;
    state.iOSActiveDeviceType = iOSType;
    return state;
}

const QString mac = QVTargets::kMac;
const QString iOS = QVTargets::kiOS;
const QString watch = QVTargets::kWatch;
const QString web = QVTargets::kWeb;

const Result enabled{true, ItemState::Untouched};
const Result disabled{false, ItemState::Untouched};
const Result enabledOn{true, ItemState::On};
const Result enabledOff{true, ItemState::Off};
const Result disabledOff{false, ItemState::Off};

} // namespace

namespace QTest {
template <>
char *toString(const Result &result)
{
    static const char *states[] = {"untouched", "off", "on"};
    const QByteArray text = QByteArray(result.enabled ? "enabled, " : "disabled, ") + states[int(result.state)];
    return qstrdup(text.constData());
}
} // namespace QTest

class tst_QVMenuValidation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void validateMenuItem_data();
    void validateMenuItem();
    void isItemExist_data();
    void isItemExist();
};

void tst_QVMenuValidation::validateMenuItem_data()
{
    QTest::addColumn<QVMenuCommand>("command");
    QTest::addColumn<int>("tag");
    QTest::addColumn<State>("state");
    QTest::addColumn<Result>("expected");

    const State ready = source(1, true, true);
    const State nothing;

    // Open and Add Target: only without tabs, whatever the image.
    QTest::newRow("open, no tabs, no image") << QVMenuCommand::OpenFile << -1 << nothing << enabled;
    QTest::newRow("open, tabs") << QVMenuCommand::OpenFile << -1 << tabs({mac}, 0) << disabled;
    QTest::newRow("add all, no tabs") << QVMenuCommand::AddTarget << 100 << nothing << enabled;
    QTest::newRow("add one, no tabs") << QVMenuCommand::AddTarget << 103 << nothing << enabled;
    QTest::newRow("add, tabs") << QVMenuCommand::AddTarget << 101 << tabs({mac}, 0) << disabled;

    // Generate needs targets, a tool image and the ready view; Clear the first two only.
    QTest::newRow("generate, ready") << QVMenuCommand::GenerateIcon << -1 << ready << enabled;
    QTest::newRow("generate, no targets") << QVMenuCommand::GenerateIcon << -1 << source(0, true, true) << disabled;
    QTest::newRow("generate, no tool image") << QVMenuCommand::GenerateIcon << -1 << source(8, false, true) << disabled;
    QTest::newRow("generate, alert view") << QVMenuCommand::GenerateIcon << -1 << source(1, true, false) << disabled;
    QTest::newRow("generate, tabs") << QVMenuCommand::GenerateIcon << -1 << tabs({mac}, 0) << disabled;
    QTest::newRow("clear, alert view") << QVMenuCommand::ClearSpace << -1 << source(2, true, false) << enabled;
    QTest::newRow("clear, no targets") << QVMenuCommand::ClearSpace << -1 << source(0, true, true) << disabled;
    QTest::newRow("clear, no tool image") << QVMenuCommand::ClearSpace << -1 << source(15, false, true) << disabled;
    QTest::newRow("clear, tabs") << QVMenuCommand::ClearSpace << -1 << tabs({mac, iOS}, 0) << disabled;

    // Close All and Close Others: only with more than one tab.
    QTest::newRow("close all, no tabs") << QVMenuCommand::CloseAllTabs << -1 << ready << disabled;
    QTest::newRow("close all, one tab") << QVMenuCommand::CloseAllTabs << -1 << tabs({web}, 0) << disabled;
    QTest::newRow("close all, two tabs") << QVMenuCommand::CloseAllTabs << -1 << tabs({mac, web}, 1) << enabled;
    QTest::newRow("close others, one tab") << QVMenuCommand::CloseAllInactiveTabs << -1 << tabs({iOS}, 0) << disabled;
    QTest::newRow("close others, three tabs") << QVMenuCommand::CloseAllInactiveTabs << -1 << tabs({mac, iOS, watch}, 2) << enabled;

    // Dock preview: the macOS tab must be the active one.
    QTest::newRow("dock, no tabs") << QVMenuCommand::PreviewInDock << -1 << ready << disabled;
    QTest::newRow("dock, mac active") << QVMenuCommand::PreviewInDock << -1 << tabs({mac, iOS}, 0) << enabled;
    QTest::newRow("dock, mac inactive") << QVMenuCommand::PreviewInDock << -1 << tabs({mac, iOS}, 1) << disabled;

    // iOS device types: the iOS tab active; the panel's type is marked; off when disabled.
    QTest::newRow("iOS type, current") << QVMenuCommand::ChangeiOSType << 2 << tabs({mac, iOS}, 1, 2) << enabledOn;
    QTest::newRow("iOS type, other") << QVMenuCommand::ChangeiOSType << 0 << tabs({mac, iOS}, 1, 2) << enabledOff;
    QTest::newRow("iOS type, mac active") << QVMenuCommand::ChangeiOSType << 0 << tabs({mac, iOS}, 0, 0) << disabledOff;
    QTest::newRow("iOS type, no tabs") << QVMenuCommand::ChangeiOSType << 0 << ready << disabledOff;

    // Tab items: enabled for a listed target, marked when it is the active one; with no tabs
    // left alone; tags beyond the four targets never exist.
    QTest::newRow("tab, active") << QVMenuCommand::ChangeTab << 3 << tabs({mac, web}, 1) << enabledOn;
    QTest::newRow("tab, listed") << QVMenuCommand::ChangeTab << 0 << tabs({mac, web}, 1) << enabledOff;
    QTest::newRow("tab, not listed") << QVMenuCommand::ChangeTab << 1 << tabs({mac, web}, 1) << disabledOff;
    QTest::newRow("tab, tag 4") << QVMenuCommand::ChangeTab << 4 << tabs({mac, iOS, watch, web}, 0) << disabledOff;
    QTest::newRow("tab, tag -1") << QVMenuCommand::ChangeTab << -1 << tabs({mac, iOS, watch, web}, 0) << disabledOff;
    QTest::newRow("tab, no tabs") << QVMenuCommand::ChangeTab << 0 << ready << disabled;
    QTest::newRow("tab, active index out of range")
        << QVMenuCommand::ChangeTab << 0 << tabs({mac}, 5) << enabledOff;

    // Anything else is never a document command.
    QTest::newRow("about") << QVMenuCommand::ShowAboutPanel << -1 << ready << disabled;
    QTest::newRow("quit") << QVMenuCommand::Terminate << -1 << tabs({mac}, 0) << disabled;
}

void tst_QVMenuValidation::validateMenuItem()
{
    QFETCH(QVMenuCommand, command);
    QFETCH(int, tag);
    QFETCH(State, state);
    QFETCH(Result, expected);
    QCOMPARE(QVMenuValidation::validateMenuItem(command, tag, state), expected);
}

void tst_QVMenuValidation::isItemExist_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QStringList>("identifiers");
    QTest::addColumn<bool>("exists");

    const QStringList all{mac, iOS, watch, web};
    for (int tag = 0; tag < 4; ++tag) {
        QTest::addRow("tag %d, all tabs", tag) << tag << all << true;
        QStringList others = all;
        others.removeAt(tag);
        QTest::addRow("tag %d, the others", tag) << tag << others << false;
    }
    QTest::newRow("tag 4") << 4 << all << false;
    QTest::newRow("tag 100") << 100 << all << false;
    QTest::newRow("no tabs") << 0 << QStringList() << false;
}

void tst_QVMenuValidation::isItemExist()
{
    QFETCH(int, tag);
    QFETCH(QStringList, identifiers);
    QFETCH(bool, exists);
    QCOMPARE(QVMenuValidation::isItemExist(tag, identifiers), exists);
}

QTEST_APPLESS_MAIN(tst_QVMenuValidation)
#include "tst_QVMenuValidation.moc"
