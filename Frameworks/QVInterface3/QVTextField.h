#pragma once
// QVTextField: a borderless text field on a clear background that draws a thin underline along
// its bottom edge and shows its placeholder in a fixed light style: the secondary label colour
// and the light interface font ("HelveticaNeue-Light", the shipped Inter Light) at 14 px.
//
// Set-up (commonInit): at the first polish, after a form has set its properties, or when the
// owner calls commonInit() earlier. It turns the frame off, makes the background clear, takes
// the placeholder the field has then (the form's, or none) as the styled placeholder and empties
// the plain one, so placeholderText() then reads as empty. A placeholder set later with
// setPlaceholderText() takes the styled one's place for good and is shown in Qt's own
// placeholder style, not restyled. The styled placeholder shows while the field is empty,
// focused or not, where Qt would draw the plain one.
//
// The underline is one pixel high, its centre half a point above the bottom edge, from the left
// edge to the right one, in the secondary label colour whatever the window's appearance; the
// text and the placeholder are drawn over it.
//
// Accessibility: the field is Qt's editable text; without an accessible name of its own it takes
// the styled placeholder as its name and description.
//
// Threading: main thread only.

#include "QVInterface3Export.h"

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QString>

class QVINTERFACE3_EXPORT QVTextField : public QLineEdit {
    Q_OBJECT

public:
    explicit QVTextField(QWidget *parent = nullptr);
    ~QVTextField() override;

    // The set-up above; runs once (later calls do nothing).
    void commonInit();

    // The placeholder in the light style; empty before the set-up and after a plain one
    // replaced it.
    QString styledPlaceholderText() const { return m_styledPlaceholder; }

    // The colour of the underline and the styled placeholder, the same in every appearance.
    static QColor secondaryLabelColor();
    // The styled placeholder's font.
    static QFont placeholderFont();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void drawStyledPlaceholder();

    QString m_styledPlaceholder;
    bool m_setUp = false;
};
