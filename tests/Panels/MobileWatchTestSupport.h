#pragma once
// What the iOS and watchOS panel tests add to the panel tests' support: a private defaults
// file, quick transitions, the export destination, sound and rating event caught for the whole
// program, one-colour pictures and drops of them.

#include "PanelTestSupport.h"
#include "QVPanelVC.h"

#include "Defaults.h"
#include "Image.h"
#include "QVImageWell.h"
#include "QVTransition.h"

#include <QColor>
#include <cstdlib>
#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <QTemporaryDir>

namespace paneltest {

// A square picture of one colour: previews and dropped pictures told apart by colour.
inline platform::Image picture(const QColor &colour, int side = 64)
{
    return platform::Image(panels::solid(side, colour));
}

// The colour a well shows at its centre; invalid when it shows nothing.
inline QColor shownColour(const QVImageWell *well)
{
    const platform::Image image = well->image();
    if (image.isNull() || image.representations().isEmpty())
        return {};
    const QImage bitmap = image.representations().first().bitmap;
    return bitmap.pixelColor(bitmap.width() / 2, bitmap.height() / 2);
}

// Colours equal up to the rounding of a resampler.
inline bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= tolerance
        && std::abs(a.green() - b.green()) <= tolerance && std::abs(a.blue() - b.blue()) <= tolerance
        && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline bool showsPlaceholder(const QVImageWell *well)
{
    return panels::showsPlaceholder(well);
}

// What the user drops: image data, as a drag from another application carries it, through the
// well's drag-enter and drop events.
inline bool dropPicture(QVImageWell *well, const QColor &colour)
{
    return panels::dropImage(well, panels::solid(32, colour));
}

// The environment every panel test runs in; events fired and sounds asked for are counted.
struct Environment {
    QTemporaryDir dir;
    QStringList events;
    QList<QVPanelVC::ExportRequest> requests;
    QString destination;

    void install()
    {
        platform::Defaults::setStorePathForTesting(dir.filePath(QStringLiteral("Tandrel.conf")));
        QVTransition::setDurationScale(0.01);
        panels::catchCompletion(events, QStringLiteral("Complete"));
        destination = dir.filePath(QStringLiteral("export"));
        QVPanelVC::setDefaultExportDestinationProvider([this](const QVPanelVC::ExportRequest &request) {
            requests.append(request);
            QVPanelVC::ExportDestination chosen;
            chosen.path = destination;
            return chosen;
        });
    }
};

} // namespace paneltest
