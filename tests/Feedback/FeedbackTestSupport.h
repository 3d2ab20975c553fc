#pragma once
// What the feedback tests share: a delegate with fixed answers, the widgets of a feedback window
// found by name, the settings file of the test, and answering the application-modal alert.

#include "QVFeedbackWC.h"
#include "QVFeedbackWCDelegate.h"

#include "Defaults.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class TestDelegate : public QVFeedbackWCDelegate {
public:
    QString id = QStringLiteral("0123456789abcdef0123456789ABCDEF");
    QString uid = QStringLiteral("6B1F2C3D-4E5F-4061-8273-94A5B6C7D8E9");
    bool answersIdentifiers = true;

    bool respondsTo(Method method) const override
    {
        return answersIdentifiers || (method != Method::applicationID && method != Method::applicationUID);
    }
    QString applicationID() override { return id; }
    QString applicationUID() override { return uid; }
    QString appName() override { return QStringLiteral("Tandrel"); }
    QString shortVersion() override { return QStringLiteral("1.0.0"); }
    QString longVersion() override { return QStringLiteral("42"); }
    QString osString() override { return QStringLiteral("TestOS 7 (Linux 6.1)"); }
    QString appLanguage() override { return QStringLiteral("en"); }
};

// A widget of the window by object name, wherever it is now (window, a page, the popover).
template <typename T>
T *widget(QVFeedbackWC &wc, const char *name)
{
    const QString objectName = QLatin1String(name);
    for (QWidget *root : {wc.window(), wc.feedbackView(), wc.completeView()}) {
        if (root && root->objectName() == objectName)
            return qobject_cast<T *>(root);
        if (T *found = root ? root->findChild<T *>(objectName) : nullptr)
            return found;
    }
    return nullptr;
}

// The page the holder view shows now: "feedbackView", "completeView" or empty.
inline QString shownPage(QVFeedbackWC &wc)
{
    QWidget *holder = widget<QWidget>(wc, "holderView");
    for (QWidget *page : {wc.feedbackView(), wc.completeView()}) {
        if (page && holder && holder->isAncestorOf(page) && page->isVisibleTo(holder))
            return page->objectName();
    }
    return {};
}

// Each test program keeps its settings in a file of its own.
inline void useTestSettings(const QTemporaryDir &dir)
{
    platform::Defaults::setStorePathForTesting(dir.filePath(QStringLiteral("settings.conf")));
}

inline QDialog *visibleAlertWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("QVAlerWindow") && window->isVisible())
            return qobject_cast<QDialog *>(window);
    }
    return nullptr;
}

// Once an alert is up (inside its modal run), `answer` gets it; the alert is ended with -1
// when `answer` leaves it open after a failed check.
inline void whenAlertUp(std::function<void(QDialog *)> answer)
{
    auto *poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, answer] {
        QDialog *window = visibleAlertWindow();
        if (!window) {
            if (++*tries > 1000)
                poll->deleteLater();
            return;
        }
        poll->deleteLater();
        answer(window);
        if (window->isVisible() && QTest::currentTestFailed())
            window->done(-1);
    });
    poll->start(5);
}

#include "QVButton.h"

#include <QLabel>

inline void clickAlertButton(QDialog *window, int tag)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("the alert window did not become active");
    QVButton *button = window->findChild<QVButton *>(QStringLiteral("button%1").arg(tag));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

inline QString alertTitle(QDialog *window)
{
    return window->findChild<QLabel *>(QStringLiteral("messageLabel"))->text();
}

inline QString alertText(QDialog *window)
{
    return window->findChild<QLabel *>(QStringLiteral("informativeLabel"))->text();
}
