#pragma once
// FakeFileManager: org.freedesktop.FileManager1 for tests. It records ShowItems, ShowFolders
// and ShowItemProperties calls and answers them; told to, it answers with an error (a file
// manager that cannot show the items) or not at all (one that hangs).
//
// Thread: use it from the thread that made it; the recorded calls may be read at any time.
// It answers on its own thread, so a caller that blocks on the main thread gets the answer.

#include "FakeBusService.h"

#include <QList>
#include <QStringList>

#include <memory>

class FakeFileManager : public FakeBusService {
    Q_OBJECT

public:
    struct Call {
        QString method;  // "ShowItems", "ShowFolders" or "ShowItemProperties"
        QStringList uris;
        QString startupId;
    };

    static const QString kService;    // org.freedesktop.FileManager1
    static const QString kPath;       // /org/freedesktop/FileManager1
    static const QString kInterface;  // org.freedesktop.FileManager1

    explicit FakeFileManager(QObject *parent = nullptr);
    ~FakeFileManager() override;

    QList<Call> calls() const;
    void clearCalls();

    enum class ReplyMode {
        Reply,       // an empty reply, as a file manager that showed the items
        ErrorReply,  // org.freedesktop.DBus.Error.Failed
        NoReply,     // never answers; the caller's timeout ends the call
    };
    // How calls from now on are answered.
    void setReplyMode(ReplyMode mode);

    struct Record;  // shared with the service object on the service thread

Q_SIGNALS:
    // A call arrived (delivered on the fake's thread).
    void called(const QString &method, const QStringList &uris);

protected:
    QObject *createServiceObject(const QString &connectionName) override;

private:
    std::shared_ptr<Record> m_record;
};
