/*
 * Logs export failures and keeps the first reason reported while a Scope is alive. Scopes nest per
 * thread through t_scope, and both report overloads write to the innermost one; with no Scope they
 * only log. concurrentAll lends the caller's Scope to whichever threads run the parts, which is
 * why m_reason is read and written under m_lock.
 */
#include "QVExportFailure.h"

#include "Dispatch.h"
#include "QVStagedDestination.h"
#include "Strings.h"

#include <QLoggingCategory>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(lcExportFailure, "tandrel.renderer.export")

namespace {

thread_local QVExportFailure::Scope *t_scope = nullptr;

QString text(const char *key)
{
    return platform::localizedString("QVInterfaceString", QString::fromUtf8(key));
}

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QVExportFailure::Scope::Scope() : m_outer(t_scope)
{
    t_scope = this;
}

// Scopes must end in reverse order of creation, on the thread that made them. An inner reason is
// not handed to the outer Scope.
QVExportFailure::Scope::~Scope()
{
    t_scope = m_outer;
}

QString QVExportFailure::Scope::reason() const
{
    QMutexLocker locker(&m_lock);
    return m_reason;
}

void QVExportFailure::report(int error, const QString &path, const char *what)
{
    qCWarning(lcExportFailure, "cannot %s %s: %s", what, qPrintable(path), qPrintable(systemWords(error)));
    if (!t_scope)
        return;
    // The text is built before locking, so the lock covers just the check and assignment. A later
    // failure never replaces the first: ENOSPC followed by ENOENT still reads as a full disk.
    const QString reason = reasonFor(error, QVStagedDestination::intendedPath(path));
    QMutexLocker locker(&t_scope->m_lock);
    if (t_scope->m_reason.isEmpty())
        t_scope->m_reason = reason;
}

void QVExportFailure::report(const QString &reason)
{
    qCWarning(lcExportFailure, "%s", qPrintable(reason));
    if (!t_scope || reason.isEmpty())
        return;
    QMutexLocker locker(&t_scope->m_lock);
    if (t_scope->m_reason.isEmpty())
        t_scope->m_reason = reason;
}

bool QVExportFailure::concurrentAll(qsizetype count, const std::function<bool(qsizetype)> &part)
{
    Scope *scope = t_scope; // outlives the parts: concurrentAll returns only when all have ended
    return platform::concurrentAll(count, [&](qsizetype i) {
        // The calling thread or a reused one may run this part, so its own pointer is put back
        // afterwards; otherwise it could keep pointing at a Scope that has ended.
        Scope *const outer = t_scope;
        t_scope = scope;
        const bool ok = part(i);
        t_scope = outer;
        return ok;
    });
}

QString QVExportFailure::reasonFor(int error, const QString &path)
{
    const QStringList where{path};
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return text("the disk is full");
    case EFBIG:
        return text("a file is larger than the disk allows");
    case EACCES:
    case EPERM:
        return platform::formatString(text("no permission to write in “%@”"), where);
    case EROFS:
        return platform::formatString(text("“%@” is on a read-only disk"), where);
    case ENOENT:
        return platform::formatString(text("“%@” does not exist"), where);
    case ENOTDIR:
        return platform::formatString(text("“%@” is not a folder"), where);
    case EEXIST:
    case ENOTEMPTY:
        return platform::formatString(text("“%@” exists already"), where);
    default:
        // The path fills the first placeholder, the system's words the second.
        return platform::formatString(text("cannot write “%@”: %@"), {path, systemWords(error)});
    }
}
