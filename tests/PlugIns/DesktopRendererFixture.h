#pragma once
// What the macOS renderer's tests share: the plug-in loaded from the build tree by absolute
// path, a source image drawn here, and a delegate that records every call.

#include "QVMacIconsFactory.h"
#include "RendererTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

namespace fixture {

using renderertest::bitmap;

inline QVMacIconsFactory *desktopFactory()
{
    return renderertest::pluginFactory<QVMacIconsFactory>("QVDesktopRenderer");
}

// A square icon: transparent corners, a coloured body, so masks and placement show.
inline QImage iconImage(int side, QColor body = QColor(40, 120, 220))
{
    return renderertest::sourceImage({side, side}, body, 0.05, true);
}

// Records the calls in order, on which thread they came, and what status the renderer had then.
class RecordingDelegate : public QVMacIconsDelegate {
public:
    struct Call {
        Method method;
        QImage image;
        bool onMainThread;
        quint32 statusBefore;
    };
    QList<Call> calls;
    std::function<quint32()> status = [] { return 0u; };
    // Methods this delegate answers; all when empty.
    QSet<Method> answers;

    bool respondsTo(Method method) const override { return answers.isEmpty() || answers.contains(method); }
    void image_1024GC(const platform::Image &i) override { record(Method::image_1024GC, i); }
    void image_256RetinaGC(const platform::Image &i) override { record(Method::image_256RetinaGC, i); }
    void image_128RetinaGC(const platform::Image &i) override { record(Method::image_128RetinaGC, i); }
    void image_32RetinaGC(const platform::Image &i) override { record(Method::image_32RetinaGC, i); }
    void image_16RetinaGC(const platform::Image &i) override { record(Method::image_16RetinaGC, i); }
    void image_512GC(const platform::Image &i) override { record(Method::image_512GC, i); }
    void image_256GC(const platform::Image &i) override { record(Method::image_256GC, i); }
    void image_128GC(const platform::Image &i) override { record(Method::image_128GC, i); }
    void image_32GC(const platform::Image &i) override { record(Method::image_32GC, i); }
    void image_16GC(const platform::Image &i) override { record(Method::image_16GC, i); }
    void maskGenerateDidComplete() override { record(Method::maskGenerateDidComplete, {}); }

    int count(Method method) const
    {
        return int(std::count_if(calls.begin(), calls.end(), [method](const Call &c) { return c.method == method; }));
    }

private:
    void record(Method method, const platform::Image &image)
    {
        calls.append({method, bitmap(image), QThread::currentThread() == QCoreApplication::instance()->thread(),
                      status()});
    }
};

// A renderer with the delegate attached and the run started on `source`; waits for the ten
// deliveries.
inline std::unique_ptr<QVMacIconsInterface> startedRenderer(RecordingDelegate &delegate, const QImage &source,
                                                            double scale = 1.0)
{
    QVMacIconsFactory *factory = desktopFactory();
    if (!factory)
        return {};
    auto renderer = factory->create();
    renderer->setScreenScaleProvider([scale] { return scale; });
    delegate.status = [r = renderer.get()] { return r->iconsPrepareStatus(); };
    renderer->setDelegate(&delegate);
    renderer->setMainImage(platform::Image(source));
    renderer->setDetectThreadIsRun(true);
    renderer->prepareMacIcons();
    const int expected = delegate.answers.isEmpty() ? QVMacIconsInterface::SlotCount : int(delegate.answers.size());
    if (!QTest::qWaitFor([&] { return delegate.calls.size() >= expected; }, 10000))
        return {};
    return renderer;
}

} // namespace fixture
