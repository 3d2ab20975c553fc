#include "QVStagedDestination.h"

#include "QVExportFailure.h"
#include "QVImageFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// A dangling symbolic link counts too: it would stand in the way of the move.
bool exists(const QString &path)
{
    struct stat info {};
    return ::lstat(native(path).constData(), &info) == 0;
}

// The staging folders of this program: the prefix and mkdtemp's six characters.
const QRegularExpression &stagingName()
{
    static const QRegularExpression pattern(
        QStringLiteral("^%1[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(QLatin1String(QVStagedDestination::kStagingPrefix))));
    return pattern;
}

// Staging folders in `folder` that nobody holds locked were left by exports that were killed:
// each is locked here (so no one can take it up meanwhile) and removed.
void removeStaleStaging(const QString &folder)
{
    const QStringList entries = QDir(folder).entryList({QLatin1String(QVStagedDestination::kStagingPrefix) + u'*'},
                                                       QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : entries) {
        if (!stagingName().match(name).hasMatch())
            continue;
        const QString path = QDir(folder).filePath(name);
        const int fd = ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(path).removeRecursively();
        ::close(fd);
    }
}

// renameat2 without replacing; where the file system cannot say (EINVAL), a plain rename after
// a look, which is what there is.
int renameNoReplace(const QString &from, const QString &to)
{
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    if (exists(to))
        return EEXIST;
    return std::rename(native(from).constData(), native(to).constData()) == 0 ? 0 : errno;
}

// Swaps `from` and `to` in one step; where the file system cannot, the old item goes aside, the
// new one in, and the old one back on failure. Either way the old item ends up at `from`.
int exchange(const QString &from, const QString &to, const QString &aside)
{
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_EXCHANGE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    if (std::rename(native(to).constData(), native(aside).constData()) != 0)
        return errno;
    if (std::rename(native(from).constData(), native(to).constData()) != 0) {
        const int error = errno;
        std::rename(native(aside).constData(), native(to).constData());
        return error;
    }
    return 0;
}

// The files and folders of the tree at `path` (itself included), without following links.
void collect(const QString &path, QStringList *files, QStringList *folders)
{
    struct stat info {};
    if (::lstat(native(path).constData(), &info) != 0)
        return;
    if (S_ISREG(info.st_mode)) {
        files->append(path);
    } else if (S_ISDIR(info.st_mode)) {
        folders->append(path);
        const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries)
            collect(QDir(path).filePath(entry), files, folders);
    }
}

// `path` flushed to the disk: a file's data (and what reading it needs), or a folder's entries.
bool syncToDisk(const QString &path, bool folder)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (folder ? O_DIRECTORY : 0));
    int error = fd < 0 ? errno : 0;
    if (error == 0 && (folder ? ::fsync(fd) : ::fdatasync(fd)) != 0)
        error = errno;
    if (fd >= 0)
        ::close(fd);
    if (error != 0)
        QVExportFailure::report(error, path, "sync");
    return error == 0;
}

} // namespace

QVStagedDestination::QVStagedDestination(const QString &destination)
    : m_destination(absolutePath(destination))
{
    const QFileInfo info(m_destination);
    if (info.fileName().isEmpty()) {
        QVExportFailure::report(ENOENT, destination, "export to");
        return;
    }
    // The nearest folder on the way that exists; what is missing below it is staged.
    QString base = info.absolutePath();
    QStringList missing{info.fileName()};
    while (!exists(base)) {
        const QFileInfo up(base);
        if (up.fileName().isEmpty())
            break;
        missing.prepend(up.fileName());
        base = up.absolutePath();
    }
    if (!QFileInfo(base).isDir()) {
        QVExportFailure::report(ENOTDIR, base, "export into");
        return;
    }
    m_base = base;
    m_relative = missing.join(u'/');
    removeStaleStaging(m_base);

    // A staging folder that a sweep of another export removed between its making and its lock
    // is made again. A file system without locks still stages; its leftovers are never swept.
    for (int attempt = 0; attempt < 3 && m_staging.isEmpty(); ++attempt) {
        QByteArray pattern = native(QDir(m_base).filePath(QLatin1String(kStagingPrefix) + QStringLiteral("XXXXXX")));
        if (!::mkdtemp(pattern.data())) {
            QVExportFailure::report(errno, m_base, "create a staging folder in");
            return;
        }
        const int fd = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            continue;
        struct stat status {};
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        m_staging = QFile::decodeName(pattern);
        m_lock = fd;
    }
    if (m_staging.isEmpty()) {
        QVExportFailure::report(ENOENT, m_base, "keep a staging folder in");
        return;
    }
    // The missing folders on the way, inside the staging folder.
    if (missing.size() > 1
        && !QVImageFileWriter::makeFolder(QDir(m_staging).filePath(missing.mid(0, missing.size() - 1).join(u'/'))))
        return;
    m_stagingPath = QDir(m_staging).filePath(m_relative);
}

QVStagedDestination::~QVStagedDestination()
{
    // What was not committed, and the old item a commit swapped out.
    if (!m_staging.isEmpty())
        QDir(m_staging).removeRecursively();
    if (m_lock >= 0)
        ::close(m_lock);
}

bool QVStagedDestination::sync()
{
    if (m_synced)
        return true;
    if (!isValid())
        return false;
    // Everything the commit may move: the outermost staged folder on the way down to the item.
    QStringList files, folders;
    collect(QDir(m_staging).filePath(m_relative.section(u'/', 0, 0)), &files, &folders);
    if (!QVExportFailure::concurrentAll(files.size(), [&](qsizetype i) { return syncToDisk(files[i], false); }))
        return false;
    // A folder after what it holds.
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        if (!syncToDisk(folders[i], true))
            return false;
    }
    m_synced = true;
    return true;
}

bool QVStagedDestination::commit()
{
    if (!isValid())
        return false;
    if (!exists(m_stagingPath)) {
        QVExportFailure::report(ENOENT, m_stagingPath, "commit");
        return false;
    }
    if (!sync())
        return false;
    // The outermost missing folder moves in, unless it has appeared meanwhile: then one level
    // further down, until the destination itself, which is swapped with what is there.
    const QStringList parts = m_relative.split(u'/');
    for (qsizetype depth = 1; depth <= parts.size(); ++depth) {
        const QString relative = parts.mid(0, depth).join(u'/');
        const QString from = QDir(m_staging).filePath(relative);
        const QString to = QDir(m_base).filePath(relative);
        int error = renameNoReplace(from, to);
        if (error == 0)
            return true;
        if (error != EEXIST && error != ENOTEMPTY) {
            QVExportFailure::report(error, to, "move the export to");
            return false;
        }
        if (depth < parts.size()) {
            if (QFileInfo(to).isDir())
                continue;
            QVExportFailure::report(ENOTDIR, to, "export into");
            return false;
        }
        error = exchange(from, to, QDir(m_staging).filePath(QStringLiteral(".replaced")));
        if (error != 0) {
            QVExportFailure::report(error, to, "replace");
            return false;
        }
        return true;
    }
    return false;
}

bool QVStagedDestination::writeStaged(const QString &destination,
                                      const std::function<bool(const QString &stagingPath)> &write)
{
    QVStagedDestination target(destination);
    return target.isValid() && write(target.stagingPath()) && target.commit();
}

bool QVStagedDestination::writeStagedFiles(const QString &folder, const QStringList &names,
                                           const std::function<bool(qsizetype, const QString &)> &write)
{
    const auto writeAll = [&](const auto &pathOf) {
        return QVExportFailure::concurrentAll(names.size(), [&](qsizetype i) { return write(i, pathOf(i)); });
    };
    if (!exists(folder)) {
        return writeStaged(folder, [&](const QString &staging) {
            return QVImageFileWriter::makeFolder(staging)
                   && writeAll([&](qsizetype i) { return QDir(staging).filePath(names[i]); });
        });
    }
    std::vector<std::unique_ptr<QVStagedDestination>> targets;
    for (const QString &name : names) {
        targets.push_back(std::make_unique<QVStagedDestination>(QDir(folder).filePath(name)));
        if (!targets.back()->isValid())
            return false;
    }
    if (!writeAll([&](qsizetype i) { return targets[size_t(i)]->stagingPath(); }))
        return false;
    // Every file synced before the first is moved in.
    if (!QVExportFailure::concurrentAll(qsizetype(targets.size()), [&](qsizetype i) { return targets[size_t(i)]->sync(); }))
        return false;
    for (const auto &target : targets) {
        if (!target->commit())
            return false;
    }
    return true;
}

QString QVStagedDestination::absolutePath(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString QVStagedDestination::intendedPath(const QString &path)
{
    QStringList parts = path.split(u'/');
    parts.removeIf([](const QString &part) { return stagingName().match(part).hasMatch(); });
    return parts.join(u'/');
}
