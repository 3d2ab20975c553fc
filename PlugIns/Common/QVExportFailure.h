#pragma once
// QVExportFailure: why an export failed, in words for the user ("the disk is full", "no
// permission to write in “/home/ann/Icons”"), carried from the writer that met the failure to
// the export's completion, which hands it to the panel (QVRendererInterface::lastExportOutcome).
//
// The export's tail (QVRenderCore::runExport) opens a Scope around the writers; a writer that
// fails calls report() with the failed call's errno, or with a reason of its own, and the first
// report in the scope is its reason. Writers that fan out write through concurrentAll() here,
// which hands the scope on to the parts that run on other threads. Every report is logged too,
// with the system's own words for the cause ("No space left on device").
//
// Threading: a scope belongs to the thread that opened it (and, through concurrentAll, to the
// parts of its fan-outs); report() may be called from any thread, with or without a scope.

#include <QMutex>
#include <QString>

#include <functional>

class QVExportFailure {
public:
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

        // The first reason reported in the scope; empty when nothing was.
        QString reason() const;

    private:
        friend class QVExportFailure;
        mutable QMutex m_lock;
        QString m_reason;
        Scope *m_outer = nullptr;
    };

    // A system call on `path` failed with `error` (an errno value): "cannot <what> <path>: <the
    // system's words>" is logged and the user's words for it become the reason. Name the path
    // the user can act on (the folder that cannot be written, the file that did not fit); a path
    // inside an export's hidden staging folder is told as the place it was meant for.
    static void report(int error, const QString &path, const char *what);
    // A failure with no system cause: `reason` in the user's words (and in the log).
    static void report(const QString &reason);

    // platform::concurrentAll whose parts report into the calling thread's scope.
    static bool concurrentAll(qsizetype count, const std::function<bool(qsizetype)> &part);

    // The user's words for `error` on `path`.
    static QString reasonFor(int error, const QString &path);
};
