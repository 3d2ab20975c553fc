/*
 * Decides by a chain of tests whether a view draws vibrantly. allowsVibrancy takes the view's own
 * property first, then picks a rule by widget class. The text and image rules can only turn
 * vibrancy off, by window name; otherwise they end in the window's appearance, as unclassified
 * views do.
 */
#include "QVVibrance.h"

#include "Appearance.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace {

QString windowIdentifier(const QWidget *view)
{
    // window() returns the widget itself when it is top-level, so such a view is matched by its
    // own objectName.
    const QWidget *top = view ? view->window() : nullptr;
    return top ? top->objectName() : QString();
}

} // namespace

bool QVVibrance::platformAllowsVibrancy(const QWidget *view)
{
    return platform::windowAppearance(view).startsWith(QLatin1String("vibrant"));
}

bool QVVibrance::textFieldAllowsVibrancy(const QWidget *field, bool editable)
{
    // In a vibrant HelpWindow an editable field skips this test and gets true, while a label gets
    // false.
    if (!editable) {
        const QString window = windowIdentifier(field);
        if (window == kDocumentWindowIdentifier || window == kTouchWindowIdentifier
            || window == kHelpWindowIdentifier)
            return false;
    }
    return platformAllowsVibrancy(field);
}

bool QVVibrance::imageViewAllowsVibrancy(const QWidget *view)
{
    if (windowIdentifier(view) == kTouchWindowIdentifier)
        return false;
    return platformAllowsVibrancy(view);
}

bool QVVibrance::buttonAllowsVibrancy(const QWidget *)
{
    return false;
}

bool QVVibrance::allowsVibrancy(const QWidget *view)
{
    if (!view)
        return false;
    // Only a real bool counts: an unset property is an invalid QVariant, and an int 0 falls
    // through to the class rules. A button whose property is true therefore gets true.
    const QVariant own = view->property("allowsVibrancy");
    if (own.typeId() == QMetaType::Bool)
        return own.toBool();

    if (qobject_cast<const QAbstractButton *>(view))
        return buttonAllowsVibrancy(view);
    if (auto *line = qobject_cast<const QLineEdit *>(view))
        return textFieldAllowsVibrancy(view, !line->isReadOnly());
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(view))
        return textFieldAllowsVibrancy(view, !spin->isReadOnly());
    if (auto *text = qobject_cast<const QTextEdit *>(view))
        return textFieldAllowsVibrancy(view, !text->isReadOnly());
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(view))
        return textFieldAllowsVibrancy(view, !plain->isReadOnly());
    if (auto *label = qobject_cast<const QLabel *>(view)) {
        // Text wins over a picture. A label with neither is treated as text, so it gets false in
        // the document window.
        const bool picture = label->text().isEmpty()
            && (!label->pixmap().isNull() || !label->picture().isNull());
        return picture ? imageViewAllowsVibrancy(view) : textFieldAllowsVibrancy(view, false);
    }
    return platformAllowsVibrancy(view);
}
