#include "QVMacInformation.h"

#include "Strings.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSysInfo>

#include <png.h>

#include <vector>

namespace {

constexpr int kImageSide = 256;

QString &prettyHostName()
{
    static QString name;
    return name;
}

// The computer of the picture when the icon theme has none: a monitor on a stand.
QImage drawnComputer()
{
    QImage image(kImageSide, kImageSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bezel(0, 30, 0, 190);
    bezel.setColorAt(0, QColor(210, 212, 216));
    bezel.setColorAt(1, QColor(150, 152, 158));
    p.setPen(Qt::NoPen);
    p.setBrush(bezel);
    p.drawRoundedRect(QRectF(16, 36, 224, 150), 12, 12);
    QLinearGradient screen(0, 48, 0, 170);
    screen.setColorAt(0, QColor(52, 110, 190));
    screen.setColorAt(1, QColor(24, 52, 104));
    p.setBrush(screen);
    p.drawRoundedRect(QRectF(28, 48, 200, 124), 4, 4);
    QPainterPath stand;
    stand.moveTo(108, 186);
    stand.lineTo(148, 186);
    stand.lineTo(156, 214);
    stand.lineTo(100, 214);
    stand.closeSubpath();
    p.setBrush(QColor(170, 172, 178));
    p.drawPath(stand);
    p.drawRoundedRect(QRectF(76, 212, 104, 10), 5, 5);
    return image;
}

void appendToBuffer(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

} // namespace

void QVMacInformation::prefetch()
{
    static bool asked = false;
    if (asked)
        return;
    asked = true;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.hostname1"), QStringLiteral("/org/freedesktop/hostname1"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher] {
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isValid())
            prettyHostName() = reply.value().variant().toString().trimmed();
        watcher->deleteLater();
    });
}

QString QVMacInformation::deviceName()
{
    const QString pretty = prettyHostName();
    return pretty.isEmpty() ? QSysInfo::machineHostName() : pretty;
}

QString QVMacInformation::osVersion()
{
    return QSysInfo::prettyProductName();
}

QString QVMacInformation::appInfo()
{
    const QString version = platform::formatString(
            platform::localizedString("InfoPlist", QStringLiteral("Short Version")),
            {QCoreApplication::applicationVersion()});
    return platform::formatString(QStringLiteral("%@ (%@)"),
                                  {platform::localizedString("InfoPlist", QStringLiteral("App Name")), version});
}

QImage QVMacInformation::deviceImage()
{
    QImage picture;
    const QIcon icon = QIcon::fromTheme(QStringLiteral("computer"));
    if (!icon.isNull())
        picture = icon.pixmap(QSize(kImageSide, kImageSide), 1.0).toImage();
    if (picture.isNull())
        return drawnComputer();
    // The icon drawn into a picture of exactly that size, centred when the theme's is smaller.
    QImage image(kImageSide, kImageSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QSize size = picture.size().scaled(kImageSide, kImageSide, Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint((kImageSide - size.width()) / 2, (kImageSide - size.height()) / 2), size), picture);
    return image;
}

QByteArray QVMacInformation::interlacedPng(const QImage &image)
{
    if (image.isNull())
        return QByteArray();
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return QByteArray();
    png_infop info = png_create_info_struct(png);
    QByteArray out;
    std::vector<png_bytep> rows(size_t(rgba.height()));
    for (int y = 0; y < rgba.height(); ++y)
        rows[size_t(y)] = const_cast<png_bytep>(rgba.constScanLine(y));
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return QByteArray();
    }
    png_set_write_fn(png, &out, appendToBuffer, nullptr);
    png_set_IHDR(png, info, png_uint_32(rgba.width()), png_uint_32(rgba.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_interlace_handling(png);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

QByteArray QVMacInformation::body()
{
    const QJsonObject information {
        {QStringLiteral("DeviceName"), deviceName()},
        {QStringLiteral("OSVersion"), osVersion()},
        {QStringLiteral("AppInfo"), appInfo()},
        {QStringLiteral("DeviceImage"), QString::fromLatin1(interlacedPng(deviceImage()).toBase64())},
    };
    QByteArray json = QJsonDocument(information).toJson(QJsonDocument::Indented);
    // The request ends the body with its own line ends.
    while (json.endsWith('\n'))
        json.chop(1);
    return json;
}
