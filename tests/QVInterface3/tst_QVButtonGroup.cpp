/*
 * Drives a group of three on-off buttons through clicks, key presses and direct calls, and checks
 * which children end up on and which actions the group sends. A fixture builds a window, the group
 * and its buttons, sets the starting states and then wires the children. Tests compare the
 * children's states as a list and watch the group's one signal. Clicks and key presses can send an
 * action, while selecting through the group's own methods sends none. Each test builds its own
 * fixture, so no state passes between tests or rows.
 */
#include "QVButton.h"
#include "QVButtonGroup.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A group of text on-off buttons tagged 0, 1, 2 (in that order), wired as a form leaves it.
struct Fixture {
    // Owns everything below: the group is its Qt child and the buttons are children of the group,
    // so the plain pointers must not be deleted.
    QWidget window;
    QVButtonGroup *group = nullptr;
    QList<QVButton *> buttons;

    // The states are set before the wiring, so a test starts from exactly the tags listed in `on`.
    // Tags outside 0 to 2 in that list have no effect.
    explicit Fixture(const QString &mode, QList<int> on = {})
    {
        window.resize(300, 40);
        group = new QVButtonGroup(&window);
        group->setGeometry(0, 0, 300, 30);
        group->setSegmentMode(mode);
        for (int tag = 0; tag < 3; ++tag) {
            auto *button = new QVButton(group);
            button->setButtonType(QVButton::OnOff);
            button->setBorder(true); // the whole frame reacts
            button->setGroupTag(tag);
            button->setTitle(QStringLiteral("Page %1").arg(tag));
            button->setGeometry(tag * 100, 0, 100, 30);
            button->setState(on.contains(tag) ? 1 : 0);
            buttons.append(button);
        }
        // Most tests never show the window, so the wiring is asked for directly. It has to follow
        // the loop, because a child added afterwards is not wired by this call.
        group->wireChildren();
    }

    // Clicks the centre of a 100 by 30 button. The argument is a position in the list, which
    // equals the tag only until a test changes a tag.
    void click(int tag) { QTest::mouseClick(buttons[tag], Qt::LeftButton, {}, QPoint(50, 15)); }

    // The order is that of creation, so the result keeps its meaning even after a button gets
    // another tag.
    QList<int> states() const
    {
        QList<int> result;
        for (QVButton *button : buttons)
            result.append(button->state());
        return result;
    }
};

} // namespace

class tst_QVButtonGroup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clicks_data();
    void clicks();
    void keyEquivalentInModeOne();
    void selectionWithoutAction();
    void queries();
    void segmentWiring();
};

void tst_QVButtonGroup::clicks_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QList<int>>("on");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("states");
    // sentTags and sentStates run in parallel, with one entry for each action sent. A click that
    // sends nothing leaves no entry, so these lists can be shorter than the clicks.
    QTest::addColumn<QList<int>>("sentTags");
    QTest::addColumn<QList<int>>("sentStates");
    QTest::newRow("one: another child") << "one" << QList<int>{0} << QList<int>{2}
                                        << QList<int>{0, 0, 1} << QList<int>{2} << QList<int>{1};
    // The first click turns 2 on and 0 off and sends one action. The second finds 2 already on, so
    // nothing changes and nothing is sent.
    QTest::newRow("one: the child that is on, twice")
        << "one" << QList<int>{0} << QList<int>{2, 2} << QList<int>{0, 0, 1} << QList<int>{2}
        << QList<int>{1};
    QTest::newRow("ONE is one") << "ONE" << QList<int>{} << QList<int>{1, 1}
                                << QList<int>{0, 1, 0} << QList<int>{1} << QList<int>{1};
    QTest::newRow("unset is one") << QString() << QList<int>{1} << QList<int>{1}
                                  << QList<int>{0, 1, 0} << QList<int>{} << QList<int>{};
    QTest::newRow("once: the child that is on turns off")
        << "once" << QList<int>{1} << QList<int>{1} << QList<int>{0, 0, 0} << QList<int>{1}
        << QList<int>{0};
    QTest::newRow("once: another child") << "once" << QList<int>{1} << QList<int>{0}
                                         << QList<int>{1, 0, 0} << QList<int>{0}
                                         << QList<int>{1};
    // From {0, 1, 0} the clicks turn 0 on, 2 on and 1 off, giving {1, 0, 1}. No click touches
    // another child, and turning off sends an action as well.
    QTest::newRow("any: independent") << "any" << QList<int>{1} << QList<int>{0, 2, 1}
                                      << QList<int>{1, 0, 1} << QList<int>{0, 2, 1}
                                      << QList<int>{1, 1, 0};
    QTest::newRow("multy: as any") << "multy" << QList<int>{} << QList<int>{0, 2}
                                   << QList<int>{1, 0, 1} << QList<int>{0, 2}
                                   << QList<int>{1, 1};
    // The first click moves the selection from 0 to 2, the second turns 2 off again, so no child
    // is on at the end and both clicks send an action.
    QTest::newRow("unknown: as once") << "radio" << QList<int>{0} << QList<int>{2, 2}
                                      << QList<int>{0, 0, 0} << QList<int>{2, 2}
                                      << QList<int>{1, 0};
}

void tst_QVButtonGroup::clicks()
{
    QFETCH(QString, mode);
    QFETCH(QList<int>, on);
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, states);
    QFETCH(QList<int>, sentTags);
    QFETCH(QList<int>, sentStates);

    Fixture f(mode, on);
    if (mode == QLatin1String("multy")) {
        // Each call absorbs one message, and an announced message that never arrives fails the
        // test. Three are announced for each click, so six for the row's two clicks.
        for (int i = 0; i < 3 * clicks.size(); ++i)
            QTest::ignoreMessage(QtWarningMsg, "Multy Mode does not work");
    }
    QList<int> tags, statesSeen;
    // The state is read while the signal is being delivered. Read after the last click, a button
    // clicked twice would show its final state for both actions.
    QObject::connect(f.group, &QVButtonGroup::triggered, f.group, [&](QVButton *sender) {
        tags.append(sender->groupTag());
        statesSeen.append(sender->state());
    });
    for (int tag : clicks)
        f.click(tag);
    QCOMPARE(f.states(), states);
    QCOMPARE(tags, sentTags);
    QCOMPARE(statesSeen, sentStates);
}

// A key differs from a click on the child that is already on: the click sends nothing in this
// mode, the key still sends the action. The keys go to the window, which therefore has to be
// active first.
void tst_QVButtonGroup::keyEquivalentInModeOne()
{
    Fixture f(QStringLiteral("one"), {0});
    f.buttons[1]->setKeyEquivalentCode(Qt::Key_2);
    f.buttons[0]->setKeyEquivalentCode(Qt::Key_1);
    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QSignalSpy spy(f.group, &QVButtonGroup::triggered);

    // On a child that is off it selects that child and is a change of page, like a click.
    QTest::keyClick(&f.window, Qt::Key_2);
    QCOMPARE(f.states(), (QList<int>{0, 1, 0}));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QVButton *>(), f.buttons[1]);
    // On the child that is on the selection stays and the action is sent.
    QTest::keyClick(&f.window, Qt::Key_2);
    QCOMPARE(f.states(), (QList<int>{0, 1, 0}));
    QCOMPARE(spy.count(), 2);
}

// An unknown title leaves the selection alone, but an unknown tag clears it, as tag 5 does here.
// The single count of the signal at the end covers all the calls before it.
void tst_QVButtonGroup::selectionWithoutAction()
{
    Fixture f(QStringLiteral("one"), {0});
    QSignalSpy spy(f.group, &QVButtonGroup::triggered);
    f.group->selectSegmentWithTag(2);
    QCOMPARE(f.states(), (QList<int>{0, 0, 1}));
    f.group->selectSegmentWithTitle(QStringLiteral("Page 1"));
    QCOMPARE(f.states(), (QList<int>{0, 1, 0}));
    f.group->selectSegmentWithTitle(QStringLiteral("Nowhere"));
    QCOMPARE(f.states(), (QList<int>{0, 1, 0}));
    f.group->selectSegmentWithTag(5);
    QCOMPARE(f.states(), (QList<int>{0, 0, 0}));
    f.group->controlButtonStateOn(0);
    f.group->deselectAll();
    QCOMPARE(f.states(), (QList<int>{0, 0, 0}));
    QCOMPARE(spy.count(), 0);

    Fixture any(QStringLiteral("any"), {0, 2});
    // In this mode the call changes nothing: 1 stays off, and 0 and 2 stay on.
    any.group->selectSegmentWithTag(1);
    QCOMPARE(any.states(), (QList<int>{1, 0, 1}));
}

void tst_QVButtonGroup::queries()
{
    Fixture f(QStringLiteral("any"), {1, 2});
    QCOMPARE(f.group->tagOfSelectedSegments(), (std::set<int>{1, 2}));
    // With several children on, the single-result queries answer for the lowest tag, here 1 out of
    // 1 and 2.
    QCOMPARE(f.group->tagOfSelectedSegment(), 1);
    QCOMPARE(f.group->titleOfSelectedSegment(), QStringLiteral("Page 1"));
    QCOMPARE(f.group->buttonAtIndex(2), f.buttons[2]);
    QCOMPARE(f.group->buttonAtIndex(7), nullptr);
    QCOMPARE(f.group->buttonGreaterOrEqualSelectedSegment(),
             (QList<QVButton *>{f.buttons[1], f.buttons[2]}));
    f.buttons[0]->setGroupTag(9); // sorted by tag, not by position
    // The tags are now 9, 1 and 2. Those from 2 upwards are 2 and 9, so the third button comes
    // before the first.
    QCOMPARE(f.group->buttonGreaterOrEqualIndex(2),
             (QList<QVButton *>{f.buttons[2], f.buttons[0]}));
    f.group->setTitle(QStringLiteral("Renamed"), 2);
    QCOMPARE(f.buttons[2]->title(), QStringLiteral("Renamed"));
    // No child has tag 4, and the call has to cope with that.
    f.group->setTitle(QStringLiteral("Lost"), 4);

    // With nothing on, the answers are -1, an empty list and a null string.
    f.group->deselectAll();
    QCOMPARE(f.group->tagOfSelectedSegment(), -1);
    QVERIFY(f.group->buttonGreaterOrEqualSelectedSegment().isEmpty());
    QVERIFY(f.group->titleOfSelectedSegment().isNull());
}

void tst_QVButtonGroup::segmentWiring()
{
    Fixture f(QStringLiteral("one"));
    f.buttons[2]->setButtonStyle(QStringLiteral("image"));
    f.group->setSegmentText(true);
    QVERIFY(f.buttons[0]->inSegmentMode());
    QVERIFY(!f.buttons[2]->inSegmentMode());

    // A child added later is wired at the next change, not by setting the same value again.
    auto *late = new QVButton(f.group);
    late->setButtonType(QVButton::OnOff);
    late->setGroupTag(3);
    f.group->setSegmentText(true);
    QVERIFY(!late->inSegmentMode());
    // Turning the value off and on again makes two real changes, and the second reaches the late
    // child too.
    f.group->setSegmentText(false);
    QVERIFY(!f.buttons[0]->inSegmentMode());
    f.group->setSegmentText(true);
    QVERIFY(late->inSegmentMode());
    // Wiring twice does not send the action twice.
    QSignalSpy spy(f.group, &QVButtonGroup::triggered);
    // The late child has had no geometry so far. It needs a size that contains the click at (25,
    // 15).
    late->setGeometry(0, 0, 50, 30);
    late->raise();
    QTest::mouseClick(late, Qt::LeftButton, {}, QPoint(25, 15));
    QCOMPARE(spy.count(), 1);

    // The grey background behind the segments follows the appearance.
    QImage image(f.group->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Leaving out DrawChildren keeps the buttons out of the picture, so the pixel at (250, 2),
    // which lies under the third button, shows the group's own background.
    f.group->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    QCOMPARE(image.pixelColor(250, 2), QColor(128, 128, 128));
    f.window.setProperty("appearance", QStringLiteral("vibrantDark"));
    image.fill(Qt::transparent);
    f.group->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    QCOMPARE(image.pixelColor(250, 2), QColor(91, 91, 91));
}

// The test class is declared in this source file, so the moc output has to be included here as
// well.
QTEST_MAIN(tst_QVButtonGroup)
#include "tst_QVButtonGroup.moc"
