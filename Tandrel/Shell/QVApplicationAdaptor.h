#pragma once
// QVApplicationAdaptor answers the desktop's standard application interface,
// org.freedesktop.Application, on the object of the running instance: Activate brings the
// document window forward, Open opens files (file: URIs only; anything else is ignored), and
// ActivateAction answers for an application that exports no actions. The calls are turned into
// the service's signals; the adaptor keeps no state.
//
// Threading: main thread (calls arrive from the session-bus connection's event dispatch).
// Ownership: a child of the QVApplicationService it serves, as Qt's adaptors are.

#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class QVApplicationService;

class QVApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    // More files than this in one Open, or a longer URI, is not from a file manager: only the
    // first so many are opened.
    static constexpr qsizetype kMaximumURIs = 64;
    static constexpr qsizetype kMaximumURILength = 8192;

    explicit QVApplicationAdaptor(QVApplicationService *service);
    ~QVApplicationAdaptor() override;

public Q_SLOTS:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(const QString &actionName, const QVariantList &parameter,
                        const QVariantMap &platformData);

private:
    QVApplicationService *m_service;
};
