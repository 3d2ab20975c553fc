#pragma once
// QVTextButton: a button that draws only its title, without frame or background, in one of
// eight colours chosen by its state:
//   push, or on-off while off:  disabled colorDisabled, else pressed colorPressed, else hovered
//                               colorHover, else colorActive
//   on-off while on (state 1):  the same order with the "On" colours
// Any buttonType other than 0 (push) and 1 (on-off) draws nothing. The colours do not depend
// on the window's appearance: forms give the colours they want.
//
// The title is drawn unchanged (no strings table), one line as high as the font size, centred
// vertically over the full width, cut at the end with an ellipsis when too long. Font sizes are
// pixel sizes; a fontName the system lacks falls back to the system's closest font.
//
// Interaction as QVImageButton: the press tracks the pointer, a release over the button toggles
// `state` (1 -> 0, anything else -> 1) and emits triggered(this), during which lastEvent() is the
// release. Disabled (setEnabled), it neither hovers nor reacts, and a press on it goes to no
// widget under it.
//
// Made by forms (Designer sets the properties below); main thread only. Setting a font or colour
// property does not repaint by itself: forms set them before the first paint.

#include "QVClickTrackingView.h"
#include "QVInterface3Export.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

class QMouseEvent;

class QVINTERFACE3_EXPORT QVTextButton : public QVClickTrackingView {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(int buttonType READ buttonType WRITE setButtonType)
    Q_PROPERTY(int state READ state WRITE setState)
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(double fontKern READ fontKern WRITE setFontKern)
    Q_PROPERTY(QString fontAlign READ fontAlign WRITE setFontAlign)
    Q_PROPERTY(QColor colorActive READ colorActive WRITE setColorActive)
    Q_PROPERTY(QColor colorHover READ colorHover WRITE setColorHover)
    Q_PROPERTY(QColor colorPressed READ colorPressed WRITE setColorPressed)
    Q_PROPERTY(QColor colorDisabled READ colorDisabled WRITE setColorDisabled)
    Q_PROPERTY(QColor colorActiveOn READ colorActiveOn WRITE setColorActiveOn)
    Q_PROPERTY(QColor colorHoverOn READ colorHoverOn WRITE setColorHoverOn)
    Q_PROPERTY(QColor colorPressedOn READ colorPressedOn WRITE setColorPressedOn)
    Q_PROPERTY(QColor colorDisabledOn READ colorDisabledOn WRITE setColorDisabledOn)

public:
    enum ButtonType { Push = 0, OnOff = 1 };

    explicit QVTextButton(QWidget *parent = nullptr);
    ~QVTextButton() override;

    QString title() const; // "Button" while unset
    void setTitle(const QString &title);
    int buttonType() const { return m_buttonType; }
    void setButtonType(int type);

    QString fontName() const; // "HelveticaNeue" while unset
    void setFontName(const QString &name) { m_fontName = name; }
    int fontSize() const { return m_fontSize != 0 ? m_fontSize : 13; }
    void setFontSize(int size) { m_fontSize = size; }
    double fontKern() const { return m_fontKern; }
    void setFontKern(double kern) { m_fontKern = kern; }
    // As stored; "center" while unset. Read without regard to case: "center", "left",
    // "right", anything else justified.
    QString fontAlign() const;
    void setFontAlign(const QString &align) { m_fontAlign = align; }

    QColor colorActive() const;
    QColor colorHover() const;
    QColor colorPressed() const;
    QColor colorDisabled() const;
    QColor colorActiveOn() const;
    QColor colorHoverOn() const;
    QColor colorPressedOn() const;
    QColor colorDisabledOn() const;
    void setColorActive(const QColor &c) { m_colorActive = c; }
    void setColorHover(const QColor &c) { m_colorHover = c; }
    void setColorPressed(const QColor &c) { m_colorPressed = c; }
    void setColorDisabled(const QColor &c) { m_colorDisabled = c; }
    void setColorActiveOn(const QColor &c) { m_colorActiveOn = c; }
    void setColorHoverOn(const QColor &c) { m_colorHoverOn = c; }
    void setColorPressedOn(const QColor &c) { m_colorPressedOn = c; }
    void setColorDisabledOn(const QColor &c) { m_colorDisabledOn = c; }


    // The colour the title would be drawn in now; invalid when the type draws nothing.
    QColor currentColor() const;
    // The title's font (fontName at fontSize pixels, kerning included).
    QFont titleFont() const;
    // Where the title is drawn: full width, fontSize high, centred vertically.
    QRectF titleRect() const;
    // The title as drawn into titleRect() (cut with an ellipsis when too wide).
    QString shownTitle() const;
    // The Qt alignment fontAlign() stands for.
    static Qt::Alignment alignmentFor(const QString &fontAlign);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The button's action: a click released over it. `state` is already toggled.
    void triggered(QVTextButton *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void sendAction() override { Q_EMIT triggered(this); }

private:

    QString m_title;
    bool m_titleSet = false;
    int m_buttonType = Push;
    QString m_fontName;
    int m_fontSize = 0;
    double m_fontKern = 0;
    QString m_fontAlign;
    std::optional<QColor> m_colorActive, m_colorHover, m_colorPressed, m_colorDisabled;
    std::optional<QColor> m_colorActiveOn, m_colorHoverOn, m_colorPressedOn, m_colorDisabledOn;
};
