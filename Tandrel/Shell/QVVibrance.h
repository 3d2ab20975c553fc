#pragma once
// QVVibrance: which views draw with their window's vibrant look. Nothing is blurred on this
// platform; a window's vibrancy is its appearance (platform::windowAppearance, "vibrantDark" or
// "vibrantLight") with the palette that goes with it, and a view that allows vibrancy draws with
// that look's translucent colours where one that does not draws as in a plain window.
//
// The rules hold for every view in the process, in the windows of every subsystem, so controls
// ask here instead of deciding for themselves. Windows are told apart by their identifier, the
// top-level window's objectName.
//
// Threading: main thread.

#include <QString>

class QWidget;

class QVVibrance {
public:
    static inline const QString kDocumentWindowIdentifier = QStringLiteral("DocumentWindow");
    static inline const QString kHelpWindowIdentifier = QStringLiteral("HelpWindow");
    static inline const QString kTouchWindowIdentifier = QStringLiteral("TouchWindow");

    // The platform's own answer: whether the view's window has a vibrant appearance.
    static bool platformAllowsVibrancy(const QWidget *view);

    // A text field: an editable one answers as the platform; a non-editable one (a label) draws
    // without vibrancy in the document, help and pairing windows, as the platform elsewhere.
    static bool textFieldAllowsVibrancy(const QWidget *field, bool editable);
    // An image view: never vibrant in the pairing window, as the platform elsewhere.
    static bool imageViewAllowsVibrancy(const QWidget *view);
    // A button: never vibrant, whatever its class and window.
    static bool buttonAllowsVibrancy(const QWidget *button);

    // Any view. A view that answers for itself (a bool property "allowsVibrancy", as the
    // background views have) gives its own answer. Otherwise by kind: buttons
    // (QAbstractButton); text fields (QLineEdit, QAbstractSpinBox, QTextEdit, QPlainTextEdit:
    // editable unless read-only; a QLabel with text: never editable); image views (a QLabel that
    // shows a picture and no text); anything else as the platform.
    static bool allowsVibrancy(const QWidget *view);

private:
    QVVibrance() = delete;
};
