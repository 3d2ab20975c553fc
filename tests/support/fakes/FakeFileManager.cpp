/*
 * Plays the file manager on the bus and keeps a list of what it was asked. Calls arrive on the
 * service thread, where one shared routine records them, picks the answer for the current mode and
 * emits a signal. The test side reads the list and sets the mode from its own thread, so both go
 * through a record guarded by a mutex. That record belongs to the fake as well as to the service
 * object, so calls and mode outlast stop() and carry over to the next start().
 */
#include "FakeFileManager.h"

#include <QDBusContext>
#include <QDBusError>
#include <QMutex>
#include <QMutexLocker>

const QString FakeFileManager::kService = QStringLiteral("org.freedesktop.FileManager1");
const QString FakeFileManager::kPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString FakeFileManager::kInterface = QStringLiteral("org.freedesktop.FileManager1");

// Both threads use this, so hold the mutex for any access to the calls or the mode.
struct FakeFileManager::Record {
    mutable QMutex mutex;
    QList<Call> calls;
    FakeFileManager::ReplyMode mode = FakeFileManager::ReplyMode::Reply;
};

namespace {

// Answers on the service thread. Its slots are the D-Bus methods, by name and signature.
class FileManagerService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    explicit FileManagerService(std::shared_ptr<FakeFileManager::Record> record)
        : m_record(std::move(record))
    {
    }

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        answer(QStringLiteral("ShowItems"), uris, startupId);
    }

    void ShowFolders(const QStringList &uris, const QString &startupId)
    {
        answer(QStringLiteral("ShowFolders"), uris, startupId);
    }

    void ShowItemProperties(const QStringList &uris, const QString &startupId)
    {
        answer(QStringLiteral("ShowItemProperties"), uris, startupId);
    }

Q_SIGNALS:
    void called(const QString &method, const QStringList &uris);

private:
    // Must run inside a D-Bus call, since QDBusContext knows which message to answer only while
    // the slot is running.
    void answer(const QString &method, const QStringList &uris, const QString &startupId)
    {
        FakeFileManager::ReplyMode mode;
        {
            // The mode is copied under the same lock that records the call, and the lock is
            // released before anything is sent or emitted.
            QMutexLocker lock(&m_record->mutex);
            m_record->calls.append({method, uris, startupId});
            mode = m_record->mode;
        }
        switch (mode) {
        case FakeFileManager::ReplyMode::Reply:
            // Nothing to do: QtDBus sends the empty reply itself when the void slot returns.
            break;
        case FakeFileManager::ReplyMode::ErrorReply:
            sendErrorReply(QDBusError::Failed, QStringLiteral("The fake file manager was told to fail"));
            break;
        case FakeFileManager::ReplyMode::NoReply:
            setDelayedReply(true);  // and the reply never comes
            break;
        }
        Q_EMIT called(method, uris);
    }

    std::shared_ptr<FakeFileManager::Record> m_record;
};

} // namespace

FakeFileManager::FakeFileManager(QObject *parent)
    : FakeBusService(kService, kPath, parent), m_record(std::make_shared<Record>())
{
}

FakeFileManager::~FakeFileManager()
{
    // Stops the service thread while this class's part of the object still exists; the base
    // destructor's own stop() then returns at once.
    stop();
}

QObject *FakeFileManager::createServiceObject(const QString &connectionName)
{
    Q_UNUSED(connectionName);
    auto *service = new FileManagerService(m_record);
    // Qt picks the delivery at emit time: the service emits on its own thread, so the signal is
    // queued to the fake's thread, which needs a running event loop to see it. By then calls()
    // already holds the call.
    connect(service, &FileManagerService::called, this, &FakeFileManager::called);
    return service;
}

QList<FakeFileManager::Call> FakeFileManager::calls() const
{
    QMutexLocker lock(&m_record->mutex);
    return m_record->calls;
}

void FakeFileManager::clearCalls()
{
    QMutexLocker lock(&m_record->mutex);
    m_record->calls.clear();
}

void FakeFileManager::setReplyMode(ReplyMode mode)
{
    QMutexLocker lock(&m_record->mutex);
    m_record->mode = mode;
}

#include "FakeFileManager.moc"
