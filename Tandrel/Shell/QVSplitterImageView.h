#pragma once
// QVSplitterImageView shows a target's picture in a target row: the image scaled down to fit
// (never up), centred. Forms name the picture (imageName, looked up among the application's
// images); a missing picture shows nothing.
//
// Main thread only.

#include <QPixmap>
#include <QString>
#include <QWidget>

class QVSplitterImageView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName)

public:
    explicit QVSplitterImageView(QWidget *parent = nullptr);
    ~QVSplitterImageView() override;

    QString imageName() const { return m_imageName; }
    // Loads the named picture of the application (null when it has none) and shows it.
    void setImageName(const QString &name);

    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &image);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
    QPixmap m_image;
};
