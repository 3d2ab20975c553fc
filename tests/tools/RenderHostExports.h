#pragma once
// What the render-host tests share: every export of every renderer by its render-host name, a
// source busy enough that a file deflates in many blocks side by side, and render-host started
// on an export the way these tests run it.

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cmath>
#include <utility>

namespace renderhost {

inline const QString kRenderHost = QStringLiteral(TANDREL_BUILD_DIR "/libexec/tandrel/render-host");

// Each plug-in with the names of its exports.
inline const QList<std::pair<const char *, QStringList>> kExports{
    {"QVDesktopRenderer", {"iconset", "icns", "appiconset", "jpeg", "png", "tiff"}},
    {"QVMobileRenderer", {"iphone", "iphone-iconset", "ipad", "ipad-iconset", "universal", "universal-iconset"}},
    {"QVWatchRenderer", {"watch", "watch-iconset"}},
    {"QVWebRenderer", {"webclip", "favicon"}},
};

// The source image, written into `dir`; its path.
inline QString writeSource(const QString &dir)
{
    QImage image(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1024, 1024);
    gradient.setColorAt(0, QColor(30, 120, 220));
    gradient.setColorAt(1, QColor(240, 90, 40));
    painter.setBrush(gradient);
    painter.setPen(QPen(Qt::white, 9));
    painter.drawRoundedRect(QRectF(40, 40, 944, 944), 180, 180);
    for (int i = 0; i < 40; ++i)
        painter.drawEllipse(QPointF(100 + 20 * i, 512 + 300 * std::sin(i / 3.0)), 30, 30);
    painter.end();
    const QString path = QDir(dir).filePath(QStringLiteral("source.png"));
    image.save(path);
    return path;
}

// Starts `host` as render-host making `exportName` of `plugin` from `source` into `out`, its
// output and errors merged. Off the session bus: an export's announcement would reach the fake
// notification server of another test running beside it on the sandbox's bus.
inline void startExport(QProcess &host, const QString &plugin, const QString &exportName, const QString &source,
                        const QString &out)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(kRenderHost, {"--plugin", plugin, "--image", source, "--export", exportName, "--out", out});
}

} // namespace renderhost
