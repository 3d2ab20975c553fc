#pragma once
// QVRendererBase: the members of QVRendererInterface that every renderer answers the same way,
// from its render core. A renderer derives from QVRendererBase<its interface> and hands out its
// core with renderCore(). Its export entry points ask for their destination with
// askExportDestination() and end a cancel with cancelExport().

#include "QVExportDialog.h"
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
    void setExportDestinationProvider(typename Interface::ExportDestinationProvider provider) override
    {
        m_destinationProvider = std::move(provider);
    }
    typename Interface::ExportOutcome lastExportOutcome() const override { return renderCore().lastExportOutcome(); }

protected:
    // The core the renderer's state holds; it lives as long as the renderer.
    virtual QVRenderCore &renderCore() const = 0;

    // The entry points' question: the provider's answer, or the dialog's (QVExportDialog).
    typename Interface::ExportDestination askExportDestination(const typename Interface::ExportRequest &request) const
    {
        return m_destinationProvider ? m_destinationProvider(request) : QVExportDialog::ask(request);
    }
    // An entry point that got no destination: the export ends, cancelled.
    void cancelExport(const typename Interface::ExportCompletion &completion) { renderCore().endExport({}, completion); }

private:
    bool m_detectThreadIsRun = false;
    typename Interface::ExportDestinationProvider m_destinationProvider;
};
