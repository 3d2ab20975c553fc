#pragma once
// What the iOS renderer's tests share: the plug-in loaded from the build tree by absolute path,
// source images drawn here, and a delegate that records every call.

#include "QVMobileIconFactory.h"
#include "RendererTestSupport.h"

#include <QSet>
#include <QTest>

#include <memory>

namespace mobile {

using renderertest::bitmap;

inline QVMobileIconFactory *factory()
{
    return renderertest::pluginFactory<QVMobileIconFactory>("QVMobileRenderer");
}

inline const QColor kBody(40, 120, 220);

// A w x h image: transparent all round, a coloured body in the middle 90 %, a white centre.
inline QImage iconImage(int w, int h = 0)
{
    return renderertest::sourceImage({w, h ? h : w}, kBody, 0.05, true);
}

using Method = QVMobileUniversalIconDelegate::Method;

class RecordingDelegate : public QVMobileUniversalIconDelegate, public renderertest::CallRecorder<Method> {
public:
    QSet<Method> answers; // all image callbacks when empty

    bool respondsTo(Method method) const override
    {
        if (method == Method::isExportAdditionalIcon)
            return false;
        return answers.isEmpty() || answers.contains(method);
    }
    void image_1024GC(const platform::Image &i) override { record(Method::image_1024GC, i); }
    void image_120iOS7GC(const platform::Image &i) override { record(Method::image_120iOS7GC, i); }
    void image_58iOS7GC(const platform::Image &i) override { record(Method::image_58iOS7GC, i); }
    void image_80iOS7GC(const platform::Image &i) override { record(Method::image_80iOS7GC, i); }
    void image_152iOS7GC(const platform::Image &i) override { record(Method::image_152iOS7GC, i); }
    void image_76iOS7GC(const platform::Image &i) override { record(Method::image_76iOS7GC, i); }
    void image_40iOS7GC(const platform::Image &i) override { record(Method::image_40iOS7GC, i); }
    void image_29iOS7GC(const platform::Image &i) override { record(Method::image_29iOS7GC, i); }
    void image_180iOS8GC(const platform::Image &i) override { record(Method::image_180iOS8GC, i); }
    void image_120iOS8GC(const platform::Image &i) override { record(Method::image_120iOS8GC, i); }
    void image_87iOS8GC(const platform::Image &i) override { record(Method::image_87iOS8GC, i); }
    void image_167iOS9GC(const platform::Image &i) override { record(Method::image_167iOS9GC, i); }
    bool isExportAdditionalIcon() override
    {
        asked = true;
        return true;
    }
    bool asked = false;
};

// A renderer with the delegate attached and the run started on `source`; waits until the
// status says every slot has been delivered.
inline std::unique_ptr<QVMobileIconInterface> startedRenderer(RecordingDelegate &delegate, const QImage &source,
                                                              double scale = 1.0)
{
    QVMobileIconFactory *f = factory();
    if (!f)
        return {};
    auto renderer = f->create(QStringLiteral("Universal"));
    renderer->setScreenScaleProvider([scale] { return scale; });
    renderer->setUniversalDelegate(&delegate);
    renderer->setMainImage(platform::Image(source));
    renderer->setDetectThreadIsRun(true);
    renderer->prepareIcons();
    if (!QTest::qWaitFor([&] { return renderer->iconsPrepareStatus() == QVMobileIconInterface::kAllSlotsStatus; },
                         10000))
        return {};
    // The last two deliveries share a bit: wait for the twelfth call as well.
    const int expected = delegate.answers.isEmpty() ? QVMobileIconInterface::SlotCount : int(delegate.answers.size());
    if (!QTest::qWaitFor([&] { return delegate.calls.size() >= expected; }, 10000))
        return {};
    return renderer;
}

} // namespace mobile
