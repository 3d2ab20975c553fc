// What assistive technology (and UI automation over AT-SPI) reads of the three buttons: the
// role by type and style, the name (set, shown title, or what a picture does) and the checked
// state, as they are at the moment of asking.

#include "QVButton.h"
#include "QVImageButton.h"
#include "QVTextButton.h"

#include <QAccessible>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// A button of `kind` ("styled", "image", "text") configured as the row says.
std::unique_ptr<QWidget> makeButton(const QString &kind, int type, const QString &style, const QString &title,
                                    const QString &name, const QString &toolTip, int state)
{
    // Held as the base class so that the caller treats the three kinds alike; QWidget's virtual
    // destructor lets this pointer delete the real type.
    std::unique_ptr<QWidget> widget;
    if (kind == QLatin1String("styled")) {
        auto button = std::make_unique<QVButton>();
        button->setButtonType(type);
        if (!style.isEmpty())
            button->setButtonStyle(style);
        // Null, not empty, means "leave the title alone": an empty but non-null title would still
        // be set. The style above is skipped on empty instead.
        if (!title.isNull())
            button->setTitle(title);
        button->setState(state);
        widget = std::move(button);
    } else if (kind == QLatin1String("image")) {
        // An image button takes neither style nor title, so those two columns have no effect in
        // its rows.
        auto button = std::make_unique<QVImageButton>();
        button->setButtonType(type);
        button->setState(state);
        widget = std::move(button);
    } else {
        // Every other kind ends here, so a misspelt kind in a row would silently test a text
        // button.
        auto button = std::make_unique<QVTextButton>();
        button->setButtonType(type);
        if (!title.isNull())
            button->setTitle(title);
        button->setState(state);
        widget = std::move(button);
    }
    if (!name.isEmpty())
        widget->setAccessibleName(name);
    widget->setToolTip(toolTip);
    return widget;
}

} // namespace

class tst_QVButtonAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the two by name: description() runs once for each row that description_data()
    // adds.
    void description_data();
    void description();
    void checkedFollowsClicks();
};

void tst_QVButtonAccessibility::description_data()
{
    // The first seven columns feed makeButton(), the last four are the expected answers. Rows
    // stream their values in this order and with these types, while description() fetches them by
    // name.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");

    // A null string, which makes makeButton() skip the title and the name.
    const QString none;
    // Kept as int to match the "role" column; description() casts the interface's role the same
    // way.
    const int button = QAccessible::Button, check = QAccessible::CheckBox, radio = QAccessible::RadioButton;
    QTest::newRow("styled push: its title") << "styled" << 0 << "text" << "Iconset" << none << none << 0
                                            << button << "Iconset" << false << false;
    QTest::newRow("styled without title shows Button") << "styled" << 0 << "" << none << none << none << 0
                                                       << button << "Button" << false << false;
    QTest::newRow("styled on-off, on") << "styled" << 1 << "text" << "Dock Preview" << none << none << 1
                                       << check << "Dock Preview" << true << true;
    // Checked is not simply "state is not zero": 5 must read as off, while 1 in the row above
    // reads as on.
    QTest::newRow("styled on-off, state 5 is off") << "styled" << 1 << "text" << "Retina" << none << none << 5
                                                   << check << "Retina" << true << false;
    // Type 2 must read as a radio button, type 3 in the next row as a check box.
    QTest::newRow("styled circle check") << "styled" << 2 << "check" << "Scale" << none << none << 1
                                         << radio << "Scale" << true << true;
    QTest::newRow("styled check mark") << "styled" << 3 << "Check" << "Do not ask" << none << none << 0
                                       << check << "Do not ask" << true << false;
    // The title is set here too, but the expected name is the tool tip.
    QTest::newRow("styled picture: what it does") << "styled" << 0 << "image" << "unused" << none << "Settings" << 0
                                                  << button << "Settings" << false << false;
    // Name, title and tool tip are all present, so this row fixes which one comes first.
    QTest::newRow("a set name wins") << "styled" << 0 << "text" << "OK" << "Confirm" << "tip" << 0
                                     << button << "Confirm" << false << false;
    QTest::newRow("image push: its tool tip") << "image" << 0 << none << none << none << "Supported files" << 0
                                              << button << "Supported files" << false << false;
    QTest::newRow("image on-off: its name, checked") << "image" << 1 << none << none << "OS X Icons" << none << 1
                                                     << check << "OS X Icons" << true << true;
    QTest::newRow("text push") << "text" << 0 << none << "Generate" << none << none << 0
                               << button << "Generate" << false << false;
    QTest::newRow("text on-off, off") << "text" << 1 << none << "Clear" << none << none << 0
                                      << check << "Clear" << true << false;
}

void tst_QVButtonAccessibility::description()
{
    QFETCH(QString, kind);
    QFETCH(int, type);
    QFETCH(QString, style);
    QFETCH(QString, title);
    QFETCH(QString, name);
    QFETCH(QString, toolTip);
    QFETCH(int, state);
    QFETCH(int, role);
    QFETCH(QString, expectedName);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);

    // Must outlive iface: Qt's accessibility cache owns the interface and drops it with the
    // widget, so the test never deletes it.
    const std::unique_ptr<QWidget> widget = makeButton(kind, type, style, title, name, toolTip, state);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget.get());
    // Returns from the test on null, before the pointer is used below.
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), expectedName);
    // The state flags are bit-fields, which QCOMPARE cannot bind by reference, hence the casts to
    // bool.
    QCOMPARE(bool(iface->state().checkable), checkable);
    QCOMPARE(bool(iface->state().checked), checked);
    // Done last, and on the interface already fetched, so the disabled flag has to come from a
    // fresh reading.
    widget->setEnabled(false);
    QVERIFY(iface->state().disabled);
}

void tst_QVButtonAccessibility::checkedFollowsClicks()
{
    // The description reads the button as it is now: a click that toggles it is seen at once.
    QVImageButton picture;
    picture.setButtonType(1);
    // mouseClick() without a position aims at the widget's centre, here (7, 7).
    picture.resize(16, 16);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&picture);
    QVERIFY(!iface->state().checked);
    QTest::mouseClick(&picture, Qt::LeftButton);
    // Shows that the click itself toggled the button, so a failure on the next line lies in the
    // description.
    QCOMPARE(picture.state(), 1);
    QVERIFY(iface->state().checked);

    QVButton styled;
    styled.setButtonType(1);
    styled.setTitle(QStringLiteral("Standard"));
    // Fetched while the title is still "Standard"; the same interface must then answer "Retina",
    // so a name stored at query time would fail.
    iface = QAccessible::queryAccessibleInterface(&styled);
    styled.setTitle(QStringLiteral("Retina"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Retina"));
}

// Supplies main() with the QApplication that widgets need.
QTEST_MAIN(tst_QVButtonAccessibility)
#include "tst_QVButtonAccessibility.moc"
