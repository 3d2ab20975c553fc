#pragma once
// QVRendererBase: the members of QVRendererInterface that every renderer answers the same way,
// from its render core. A renderer derives from QVRendererBase<its interface> and hands out its
// core with renderCore().

#include "QVExportNotification.h"
#include "QVRenderCore.h"

#include <utility>

template <class Interface>
class QVRendererBase : public Interface {
public:
    using ScreenScaleProvider = typename Interface::ScreenScaleProvider;

    void setDetectThreadIsRun(bool running) override { m_detectThreadIsRun = running; }
    bool detectThreadIsRun() const override { return m_detectThreadIsRun; }
    quint32 iconsPrepareStatus() const override { return renderCore().status(); }
    void setScreenScaleProvider(ScreenScaleProvider provider) override
    {
        renderCore().setScreenScaleProvider(std::move(provider));
    }
    void sendUserNotificationWithPath(const QString &path, const QString &name) override
    {
        QVExportNotification::send(path, name);
    }

protected:
    // The core the renderer's state holds; it lives as long as the renderer.
    virtual QVRenderCore &renderCore() const = 0;

private:
    bool m_detectThreadIsRun = false;
};
