#pragma once
// What the renderer plug-ins' tests share: a plug-in's factory loaded from the build tree by
// absolute path, the bitmap an image carries, an export's completion waited for, the files an
// export left in a folder, a PNG file's header read back, and the fake notification server that
// counts the export announcements on the sandbox's session bus.
//
// Thread: the main (test) thread only.

#include "FakeNotificationServer.h"
#include "Image.h"
#include "QVPlugInLoader.h"
#include "QVRendererInterface.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace renderertest {

// The root object of the plug-in module `module` (its file name without ".so") as `Factory`;
// null, with a warning, when it does not load. The module stays loaded for the program's life:
// plug-ins are never unloaded.
template <typename Factory>
Factory *pluginFactory(const char *module)
{
    QVPlugInLoader loader(QStringLiteral(TANDREL_BUILD_DIR "/lib/tandrel/PlugIns"));
    auto *factory = loader.factory<Factory>(QLatin1String(module));
    if (!factory)
        qWarning("cannot load the plug-in: %s", qPrintable(loader.errorString()));
    return factory;
}

inline QImage bitmap(const platform::Image &image)
{
    return image.isNull() ? QImage() : image.representations().first().bitmap;
}

// A source drawn here, in sRGB: transparent, with a rectangle of `body` inset from every edge by
// `inset` (a share of the side) and, with `whiteCentre`, a white square over the middle 40 %.
inline QImage sourceImage(QSize size, QColor body, double inset, bool whiteCentre)
{
    const double w = size.width(), h = size.height();
    QImage image(size, platform::kCanvasFormat);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRectF(w * inset, h * inset, w * (1 - 2 * inset), h * (1 - 2 * inset)), body);
    if (whiteCentre)
        painter.fillRect(QRectF(w * 0.3, h * 0.3, w * 0.4, h * 0.4), Qt::white);
    painter.end();
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// The calls a test's delegate got, in order: the callback, the bitmap it carried, and whether
// it came on the main thread. A test's delegate derives from the renderer's delegate interface
// and from this, and records in each callback.
template <typename Method>
class CallRecorder {
public:
    struct Call {
        Method method;
        QImage image;
        bool onMainThread;
    };
    QList<Call> calls;

    int count(Method method) const
    {
        return int(std::count_if(calls.begin(), calls.end(), [method](const Call &c) { return c.method == method; }));
    }

protected:
    void record(Method method, const platform::Image &image)
    {
        calls.append({method, bitmap(image), QThread::currentThread() == QCoreApplication::instance()->thread()});
    }
};

// Opaque white, give or take what resampling leaves at an edge.
inline bool isOpaqueWhite(const QColor &c)
{
    return c.alpha() == 255 && c.red() >= 250 && c.green() >= 250 && c.blue() >= 250;
}

// Runs a completion-style export and waits for it: the completion's argument (whether nothing
// was exported); nothing when it never came or came more than once.
inline std::optional<bool> waitExport(const std::function<void(QVRendererInterface::ExportCompletion)> &start)
{
    std::optional<bool> nothingExported;
    int calls = 0;
    start([&](bool nothing) {
        ++calls;
        nothingExported = nothing;
    });
    if (!QTest::qWaitFor([&] { return nothingExported.has_value(); }, 20000))
        return std::nullopt;
    QTest::qWait(20);
    if (calls != 1)
        return std::nullopt;
    return nothingExported;
}

// The names in `folder`, hidden ones included, sorted: files, and what else `kinds` adds.
inline QStringList filesIn(const QString &folder, QDir::Filters kinds = QDir::Files)
{
    QStringList names = QDir(folder).entryList(kinds | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A file's bytes, up to the size any export here writes; empty when it cannot be read.
inline QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(64 << 20) : QByteArray();
}

// The PNG colour type from the IHDR chunk (2 = RGB, 6 = RGBA); -1 when it is no PNG.
inline int pngColourType(const QString &path)
{
    QFile file(path);
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.read(26) : QByteArray();
    if (data.size() < 26 || !data.startsWith("\x89PNG\r\n\x1a\n") || data.mid(12, 4) != "IHDR")
        return -1;
    return uchar(data[25]);
}

// The host program, from the build tree.
inline QString renderHostPath()
{
    return QStringLiteral(TANDREL_BUILD_DIR "/libexec/tandrel/render-host");
}

// The lines a finished program wrote to its standard output, blank ones left out.
inline QStringList outputLines(QProcess &process)
{
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The export announcements: a fake notification server on the sandbox's private session bus,
// when there is such a bus and nobody else serves notifications there. Without one, the
// inbox stays closed and every take() is empty.
//
// Call order: open() once (initTestCase), take() as often as wanted, close() at the end.
class NotificationInbox {
public:
    void open()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || bus.interface()->isServiceRegistered(FakeNotificationServer::kService))
            return;
        m_server = std::make_unique<FakeNotificationServer>();
        QString error;
        if (!m_server->start(&error)) {
            qWarning("no fake notification server: %s", qPrintable(error));
            m_server.reset();
        }
    }

    void close()
    {
        if (m_server)
            m_server->stop();
    }

    // Whether announcements are counted at all.
    bool isOpen() const { return bool(m_server); }

    // The notifications this process sent since the last call, once the bus has been quiet
    // for a moment (a loaded machine delivers late); empty when the inbox is closed. Other
    // tests running beside this one share the bus, and what they announce is not counted.
    QList<FakeNotificationServer::NotifyCall> take()
    {
        if (!m_server)
            return {};
        QElapsedTimer waited;
        waited.start();
        qsizetype seen = -1;
        while (seen != m_server->notifyCalls().size() && waited.elapsed() < 3000) {
            seen = m_server->notifyCalls().size();
            QTest::qWait(150);
        }
        QList<FakeNotificationServer::NotifyCall> mine;
        for (const auto &call : m_server->notifyCalls()) {
            if (call.senderPid == uint(QCoreApplication::applicationPid()))
                mine << call;
            else
                qInfo("a notification from process %u, not this one: %s", call.senderPid, qPrintable(call.summary));
        }
        m_server->clearCalls();
        return mine;
    }

private:
    std::unique_ptr<FakeNotificationServer> m_server;
};

} // namespace renderertest
