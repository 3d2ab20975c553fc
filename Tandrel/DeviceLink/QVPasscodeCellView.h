#pragma once
// QVPasscodeCellView: one digit of a passcode. It takes the keyboard focus (by click or Tab),
// and typed text reaches insertText(): exactly one of "0" to "9" becomes its stringValue
// (replacing a digit it held), it redraws, and its delegate is told; anything else (a letter,
// two digits pasted or composed at once, a key with no text such as an arrow) beeps
// (QApplication::beep) and changes nothing. There is no deleting: a digit is replaced by typing
// another. Keys that move the focus (Tab) and shortcuts keep their usual meaning.
//
// Drawing: nothing of its own but its digit, centred, in the system font at 30 points and
// (245, 245, 245), cut at the tail; and, while it has the focus, a focus ring over its bounds.
// What stands behind it (a box) is its parent's.
//
// Accessibility: an editable text whose value is its digit; the form names it.
// Ownership: the delegate is not owned and must outlive the cell or be cleared. Main thread.

#include <QString>
#include <QWidget>

class QVPasscodeCellViewDelegate;

class QVPasscodeCellView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString stringValue READ stringValue WRITE setStringValue)

public:
    explicit QVPasscodeCellView(QWidget *parent = nullptr);
    ~QVPasscodeCellView() override;

    QString stringValue() const { return m_stringValue; }
    // Stores the text and redraws.
    void setStringValue(const QString &value);

    QVPasscodeCellViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVPasscodeCellViewDelegate *delegate) { m_delegate = delegate; }

    // Typed text, as the key and input-method handling deliver it.
    void insertText(const QString &text);

    QSize sizeHint() const override { return QSize(44, 52); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_stringValue;
    QVPasscodeCellViewDelegate *m_delegate = nullptr;
};
