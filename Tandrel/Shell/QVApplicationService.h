#pragma once
// QVApplicationService keeps the application to one instance per session. The first instance
// owns the application id (kQVApplicationID) on the session bus and answers the standard
// org.freedesktop.Application interface there (QVApplicationAdaptor); a later start finds the
// name taken, hands its files to the owner (Open, as file: URIs) or, with no files, asks it to
// come forward (Activate), and ends.
//
// Call order: make the service, connect its signals, then claim(), before the event loop runs.
// Calls from a later start are served by the event loop, so they arrive after the launch.
//
// Threading: main thread only. Ownership: the application's main() keeps it for the whole run;
// it gives the name up when destroyed.

#include <QObject>
#include <QStringList>

class QVApplicationService : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        Primary,    // this process owns the name and answers the interface
        Forwarded,  // another instance owns it and has taken the files: this one should end
        Standalone, // no session bus, or the owner did not answer: run without the name
    };

    // How long a later start waits for the running instance to answer.
    static constexpr int kForwardTimeoutMilliseconds = 10000;

    explicit QVApplicationService(QObject *parent = nullptr);
    ~QVApplicationService() override;

    // paths: the files given at this start, absolute; handed over when another instance runs.
    Claim claim(const QStringList &paths);

Q_SIGNALS:
    // A later start (or the desktop) asks to open a file / to bring the application forward.
    void openRequested(const QString &path);
    void activateRequested();

private:
    bool m_registered = false;
    bool m_ownsName = false;
};
