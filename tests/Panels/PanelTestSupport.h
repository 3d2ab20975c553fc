#pragma once
// What the panel tests share: pictures drawn here, the completion's sound and rating event
// caught in the test, and the drop of a picture on a well through the widget's drop events.

#include "Image.h"
#include "QVImageWell.h"
#include "QVPanelVC.h"
#include "QVShellServices.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QStringList>
#include <QTest>

namespace panels {

inline QImage solid(int side, QColor colour)
{
    QImage image(side, side, platform::kCanvasFormat);
    image.fill(colour);
    return image;
}

// A picture with a body and a frame, so placement and scaling show.
inline QImage icon(int side)
{
    QImage image = solid(side, Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRectF(side * 0.05, side * 0.05, side * 0.9, side * 0.9), QColor(40, 120, 220));
    painter.fillRect(QRectF(side * 0.3, side * 0.3, side * 0.4, side * 0.4), Qt::white);
    return image;
}

inline bool showsPlaceholder(const QVImageWell *well)
{
    return well->bitmap() == QVPanelVC::preparingImage().representations().value(0).bitmap;
}

// The colour at the centre of what a well shows.
inline QColor centreOf(const QVImageWell *well)
{
    const QImage bitmap = well->bitmap();
    return bitmap.isNull() ? QColor() : bitmap.pixelColor(bitmap.width() / 2, bitmap.height() / 2);
}

// The colour a well draws at its centre on the screen (after colour matching), as a user sees it.
inline QColor drawnCentreOf(QVImageWell *well)
{
    const QImage drawn = well->grab().toImage();
    return drawn.isNull() ? QColor() : drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
}

// Drops `mime` on `well` the way the window system does: enter, then drop. Returns whether the
// enter was accepted.
inline bool dropOn(QVImageWell *well, QMimeData *mime)
{
    const QPoint at = well->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(well, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(well, &drop);
    return true;
}

inline bool dropImage(QVImageWell *well, const QImage &image)
{
    QMimeData mime;
    mime.setImageData(image);
    return dropOn(well, &mime);
}

// Every panel's completion asks for `soundName` and fires its rating event into `events`, which
// must outlive the panels.
inline void catchCompletion(QStringList &events, const QString &soundName)
{
    QVPanelVC::setExportSoundNameProvider([soundName] { return soundName; });
    QVShellServices services;
    services.eventFired = [&events](const QString &event) { events.append(event); };
    QVPanelVC::setShellServices(services);
}

// The completion's sound name and rating event, caught here for the test's life.
struct CompletionCatcher {
    QStringList events;
    explicit CompletionCatcher(const QString &soundName = QStringLiteral("Complete"))
    {
        catchCompletion(events, soundName);
    }
    ~CompletionCatcher()
    {
        QVPanelVC::setExportSoundNameProvider({});
        QVPanelVC::setShellServices(std::nullopt);
    }
};

} // namespace panels
