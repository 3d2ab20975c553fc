#pragma once
// QVButton: the styled button of every window. It paints itself completely and is configured
// by properties (keywords for style, border and alignment, numbers for type, tag and key, colours
// from QVButtonStateColor, an image name), which a Designer form sets like any Q_PROPERTY.
//
// What it draws is fixed by (buttonStyle, buttonType):
//   "text"      push: title (over the segment-colour background when isBackground);
//               on-off: title (over the segment background in a group's segment mode)
//   "image"     push / on-off: the state image, or a "Template" image tinted in the state colour
//   "imagetext" the image, then the title over it
//   "check"     type 2: circle with a dot; type 3: a tick in a circle (check-box style 0) or in a
//               rounded square (style 1), read from the user default kQVDefaultCheckBoxStyle at
//               every paint; any other style value draws nothing
// Any other pair draws nothing at all.
//
// Interaction: a click that is released over the button's hit area toggles `state` (push buttons
// too; their drawing ignores it) and emits triggered(this). Borderless text buttons, underlined
// buttons and left-aligned check buttons only react over their title (see hitAreas()); a press
// outside it is ignored and so reaches the parent widget, also while the button is disabled (a
// disabled button takes the presses on its hit area and does nothing). `keyEquivalentCode` (a
// Qt::Key value, 0 for none) fires triggered(this) without toggling, for an enabled, visible
// button in the active window and only without Ctrl, Alt or Meta.
//
// Geometry: the drawing rules are written for a y-up coordinate system; the static functions
// below take the button's size and return rectangles in the widget's own (y-down) coordinates.
// Fonts are set by pixel size. Images are drawn at their logical (device-independent) size.
//
// Main thread only. The once-per-button set-up (the automatic width in the alert window and in
// "resizable" windows) runs at first polish and whenever the title or font changes.

#include "QVButtonStateColor.h"
#include "QVInterface3Export.h"

#include <QEvent>
#include <QLatin1String>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

class QShortcut;

// The user default that chooses the look of check-mark buttons (0 circle, 1 rounded square).
inline constexpr QLatin1String kQVDefaultCheckBoxStyle{"kQVDefaultCheckBoxStyle"};

class QVINTERFACE3_EXPORT QVButton : public QVButtonStateColor {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(int buttonType READ buttonType WRITE setButtonType)
    Q_PROPERTY(QString buttonStyle READ buttonStyle WRITE setButtonStyle)
    Q_PROPERTY(int state READ state WRITE setState)
    Q_PROPERTY(int groupTag READ groupTag WRITE setGroupTag)
    Q_PROPERTY(bool hoverAllow READ hoverAllow WRITE setHoverAllow)
    Q_PROPERTY(int keyEquivalentCode READ keyEquivalentCode WRITE setKeyEquivalentCode)
    Q_PROPERTY(bool border READ border WRITE setBorder)
    Q_PROPERTY(QString borderType READ borderType WRITE setBorderType)
    Q_PROPERTY(QString borderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(double borderRadius READ borderRadius WRITE setBorderRadius)
    Q_PROPERTY(bool isBackground READ isBackground WRITE setIsBackground)
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName)
    Q_PROPERTY(QString imagePosition READ imagePosition WRITE setImagePosition)
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(double fontKern READ fontKern WRITE setFontKern)
    Q_PROPERTY(QString fontAlign READ fontAlign WRITE setFontAlign)

public:
    enum ButtonType { Push = 0, OnOff = 1, Check = 2, CheckMark = 3 };

    explicit QVButton(QWidget *parent = nullptr);
    ~QVButton() override;

    // The title as shown: "Button" when none was stored, else the stored text looked up in the
    // "QVButtonString" table (a missing entry reads as the text itself).
    QString title() const;
    void setTitle(const QString &title);

    int buttonType() const { return m_buttonType; }
    void setButtonType(int type) { m_buttonType = type; update(); }
    QString buttonStyle() const; // lower-cased; "text" when unset
    void setButtonStyle(const QString &style) { m_buttonStyle = style; update(); }
    int state() const { return m_state; }
    void setState(int state); // repaints; never emits triggered
    int groupTag() const { return m_groupTag; }
    void setGroupTag(int tag) { m_groupTag = tag; }
    bool hoverAllow() const { return m_hoverAllow; }
    void setHoverAllow(bool allow) { m_hoverAllow = allow; update(); }
    int keyEquivalentCode() const { return m_keyEquivalentCode; }
    void setKeyEquivalentCode(int key);

    bool border() const { return m_border; }
    void setBorder(bool border) { m_border = border; update(); }
    QString borderType() const;  // lower-cased; "always" when unset
    void setBorderType(const QString &type) { m_borderType = type; update(); }
    QString borderStyle() const; // lower-cased; "full" when unset
    void setBorderStyle(const QString &style) { m_borderStyle = style; update(); }
    // The stored radius when above 0; 0 for exactly -1 (square corners); 4 otherwise.
    double borderRadius() const;
    void setBorderRadius(double radius) { m_borderRadius = radius; update(); }
    bool isBackground() const { return m_isBackground; }
    void setIsBackground(bool background) { m_isBackground = background; update(); }

    QString imageName() const { return m_imageName; }
    // Stores the name and loads its images at once (prepareImageButton).
    void setImageName(const QString &name);
    QString imagePosition() const; // as stored; "cover" when unset
    void setImagePosition(const QString &position) { m_imagePosition = position; update(); }

    QString fontName() const; // "HelveticaNeue" when unset
    void setFontName(const QString &name);
    int fontSize() const { return m_fontSize > 0 ? m_fontSize : 13; }
    void setFontSize(int size);
    double fontKern() const { return m_fontKern; }
    void setFontKern(double kern);
    // As stored when set; "left" for check buttons and "center" for the others when unset.
    QString fontAlign() const;
    void setFontAlign(const QString &align) { m_fontAlign = align; update(); }

    // The state images (off, off disabled, off pressed, off hover, and the same for on).
    QPixmap offImage() const { return m_offImage; }
    QPixmap inactiveImage() const { return m_inactiveImage; }
    QPixmap pressedImage() const { return m_pressedImage; }
    QPixmap hoverImage() const { return m_hoverImage; }
    QPixmap onImage() const { return m_onImage; }
    QPixmap onInactiveImage() const { return m_onInactiveImage; }
    QPixmap onPressedImage() const { return m_onPressedImage; }
    QPixmap onHoverImage() const { return m_onHoverImage; }
    void setOffImage(const QPixmap &image) { m_offImage = image; update(); }
    void setInactiveImage(const QPixmap &image) { m_inactiveImage = image; update(); }
    void setPressedImage(const QPixmap &image) { m_pressedImage = image; update(); }
    void setHoverImage(const QPixmap &image) { m_hoverImage = image; update(); }
    void setOnImage(const QPixmap &image) { m_onImage = image; update(); }
    void setOnInactiveImage(const QPixmap &image) { m_onInactiveImage = image; update(); }
    void setOnPressedImage(const QPixmap &image) { m_onPressedImage = image; update(); }
    void setOnHoverImage(const QPixmap &image) { m_onHoverImage = image; update(); }

    // Interaction state, driven by the mouse (and by a button group for inSegmentMode).
    bool isHover() const { return m_hover; }
    bool isPressed() const { return m_pressed; }
    bool inSegmentMode() const { return m_inSegmentMode; }
    void setInSegmentMode(bool on) { m_inSegmentMode = on; update(); }
    // What last emitted triggered: QEvent::MouseButtonRelease or QEvent::KeyPress.
    QEvent::Type lastEventType() const { return m_lastEventType; }

    // kQVDefaultCheckBoxStyle from the user defaults (0 when absent), read at every call.
    static int checkBoxStyle();

    // The title's font and size as measured now (fontSize high, kerning included).
    QFont titleFont() const;
    QSizeF titleSize() const;
    // The rectangle the title is drawn in, in widget coordinates.
    QRectF titleRect() const;
    // Whether a point (widget coordinates) hits the button: inside every rectangle of hitAreas().
    bool hitsPoint(const QPointF &point) const;
    QVector<QRectF> hitAreas() const;
    // The width the automatic-width rule gives the button in its window now; -1 when it does
    // not take part (not a text button, or not in the alert or a "resizable" window).
    double automaticWidth() const;
    // The logical width of offImage (0 without one).
    double offImageWidth() const;

    // Geometry for a button of the given size (widget coordinates; y grows downwards).
    static QRectF titleRectFor(const QString &style, const QString &imagePosition,
                               const QSizeF &bounds, const QSizeF &titleSize, double imageWidth);
    static QVector<QRectF> hitAreasFor(const QString &style, bool border,
                                       const QString &borderStyle, bool inSegmentMode,
                                       const QString &fontAlign, const QSizeF &bounds,
                                       const QSizeF &titleSize);
    // The underline of a "bottom" border: a horizontal line; null when the alignment has none.
    static QLineF underlineFor(const QString &fontAlign, const QSizeF &bounds,
                               const QSizeF &titleSize, const QRectF &titleRect);
    // The mask rectangle of a template image; empty for an unknown position.
    static QRectF templateRectFor(const QString &imagePosition, const QSizeF &bounds,
                                  const QSizeF &imageSize);

    // For layouts: room for the title (and the check box), one line high with some margin.
    // Forms usually give the size themselves; the automatic width overrides the width.
    QSize sizeHint() const override;

    // Runs the once-per-button set-up now (normally done at first polish).
    void awakeFromNib();

Q_SIGNALS:
    // The button's action: a click released over it, or its key equivalent. Handlers read the
    // sender's groupTag() and state() (already toggled by a click).
    void triggered(QVButton *sender);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void changeEvent(QEvent *event) override;

private:
    void prepareImageButton();
    void preparePartialImageButton();
    void updateAutomaticWidth();
    void sendAction(QEvent::Type trigger);
    void keyEquivalentActivated();
    bool hoverFollowsPointer() const;
    bool modalElsewhere() const;
    void clearInteraction();

    void drawPushButton(QPainter &p);
    void drawOnOffButton(QPainter &p);
    QColor pushColor(bool *withBorder) const;
    QColor onOffColor(bool *withBorder) const;
    void drawButtonBorder(QPainter &p, const QColor &color);
    void drawText(QPainter &p, const QColor &color);
    void drawSegmentBackground(QPainter &p);
    void drawPushButtonBackground(QPainter &p);
    QColor checkColor(bool circle) const;
    void drawCheckButton(QPainter &p);
    void drawCheckMarkButton(QPainter &p, bool square);
    void drawImagePushButton(QPainter &p);
    void drawImageOnOffButton(QPainter &p);
    void drawStateImage(QPainter &p, const QPixmap &image);
    void drawTemplateImage(QPainter &p, const QColor &color);

    QString m_title;
    bool m_titleSet = false;
    int m_buttonType = Push;
    QString m_buttonStyle;
    int m_state = 0;
    int m_groupTag = 0;
    bool m_hoverAllow = false;
    int m_keyEquivalentCode = 0;
    bool m_border = false;
    QString m_borderType;
    QString m_borderStyle;
    double m_borderRadius = 0;
    bool m_isBackground = false;
    QString m_imageName;
    QString m_imagePosition;
    QString m_fontName;
    int m_fontSize = 0;
    double m_fontKern = 0;
    QString m_fontAlign;
    QPixmap m_offImage, m_inactiveImage, m_pressedImage, m_hoverImage;
    QPixmap m_onImage, m_onInactiveImage, m_onPressedImage, m_onHoverImage;

    bool m_hover = false;
    bool m_pressed = false;
    bool m_inSegmentMode = false;
    bool m_tracking = false;
    bool m_awake = false;
    QEvent::Type m_lastEventType = QEvent::None;
    QShortcut *m_shortcut = nullptr; // a child; exists while keyEquivalentCode is set
};
