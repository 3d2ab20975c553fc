#pragma once
// QVButtonStateColor: the colours of a styled button (the base class of QVButton). It draws
// nothing and handles no events itself.
//
// A colour that was never set (an invalid QColor) reads as a default that depends on whether the
// button's window uses the vibrant dark appearance at the moment of the read, so a button moved
// into another window follows that window's look at its next paint. Setting an invalid colour
// brings the default back. The four segment colours have no default: they read invalid until
// set. Setters only store; they do not repaint. Main thread only.

#include "QVInterface3Export.h"

#include <QAbstractButton>
#include <QColor>

class QVINTERFACE3_EXPORT QVButtonStateColor : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor offState READ offState WRITE setOffState)
    Q_PROPERTY(QColor offHover READ offHover WRITE setOffHover)
    Q_PROPERTY(QColor offPressed READ offPressed WRITE setOffPressed)
    Q_PROPERTY(QColor offDisabled READ offDisabled WRITE setOffDisabled)
    Q_PROPERTY(QColor onState READ onState WRITE setOnState)
    Q_PROPERTY(QColor onHover READ onHover WRITE setOnHover)
    Q_PROPERTY(QColor onPressed READ onPressed WRITE setOnPressed)
    Q_PROPERTY(QColor onDisabled READ onDisabled WRITE setOnDisabled)
    Q_PROPERTY(QColor segmentOff READ segmentOff WRITE setSegmentOff)
    Q_PROPERTY(QColor segmentOn READ segmentOn WRITE setSegmentOn)
    Q_PROPERTY(QColor segmentHover READ segmentHover WRITE setSegmentHover)
    Q_PROPERTY(QColor segmentPressed READ segmentPressed WRITE setSegmentPressed)
    Q_PROPERTY(QColor checkTextColor READ checkTextColor WRITE setCheckTextColor)

public:
    explicit QVButtonStateColor(QWidget *parent = nullptr);
    ~QVButtonStateColor() override;

    QColor offState() const;
    QColor offHover() const;
    QColor offPressed() const;
    QColor offDisabled() const;
    QColor onState() const;
    QColor onHover() const;
    QColor onPressed() const;
    QColor onDisabled() const;
    QColor segmentOff() const { return m_segmentOff; }
    QColor segmentOn() const { return m_segmentOn; }
    QColor segmentHover() const { return m_segmentHover; }
    QColor segmentPressed() const { return m_segmentPressed; }
    QColor checkTextColor() const;

    void setOffState(const QColor &color) { m_offState = color; }
    void setOffHover(const QColor &color) { m_offHover = color; }
    void setOffPressed(const QColor &color) { m_offPressed = color; }
    void setOffDisabled(const QColor &color) { m_offDisabled = color; }
    void setOnState(const QColor &color) { m_onState = color; }
    void setOnHover(const QColor &color) { m_onHover = color; }
    void setOnPressed(const QColor &color) { m_onPressed = color; }
    void setOnDisabled(const QColor &color) { m_onDisabled = color; }
    void setSegmentOff(const QColor &color) { m_segmentOff = color; }
    void setSegmentOn(const QColor &color) { m_segmentOn = color; }
    void setSegmentHover(const QColor &color) { m_segmentHover = color; }
    void setSegmentPressed(const QColor &color) { m_segmentPressed = color; }
    void setCheckTextColor(const QColor &color) { m_checkTextColor = color; }

protected:
    // Whether the colours follow the dark column now.
    bool isDarkAppearance() const;

private:
    QColor orDefault(const QColor &stored, int darkGrey, int lightGrey) const;
    QColor orDefault(const QColor &stored, QRgb dark, QRgb light) const;

    QColor m_offState, m_offHover, m_offPressed, m_offDisabled;
    QColor m_onState, m_onHover, m_onPressed, m_onDisabled;
    QColor m_segmentOff, m_segmentOn, m_segmentHover, m_segmentPressed;
    QColor m_checkTextColor;
};
