#pragma once
// TinyDisk: a tmpfs of a few bytes, mounted on a temporary folder for one test, to show what a
// full disk (ENOSPC) or a read-only one (EROFS) does to an export. It mounts only inside the
// test sandbox (TANDREL_SANDBOX), whose own mount namespace keeps the mount from the machine;
// elsewhere isMounted() is false and whyNot() says why, for the test to skip.
//
// Threading: the test's thread. The mount goes (detached) with the object.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

class TinyDisk {
public:
    static constexpr const char *kFillerName = ".filler";

    explicit TinyDisk(qint64 bytes)
    {
        if (qEnvironmentVariableIsEmpty("TANDREL_SANDBOX")) {
            m_whyNot = QStringLiteral("mounts only inside the test sandbox");
            return;
        }
        if (!m_dir.isValid()) {
            m_whyNot = m_dir.errorString();
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("tandrel-tiny-disk", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData())
            != 0) {
            m_whyNot = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~TinyDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    qint64 freeBytes() const
    {
        struct statvfs info {};
        if (::statvfs(QFile::encodeName(path()).constData(), &info) != 0)
            return -1;
        return qint64(info.f_bavail) * qint64(info.f_frsize);
    }

    // Takes up the disk with a filler file until about `bytes` (whole pages) are left free.
    bool leaveFree(qint64 bytes)
    {
        const qint64 take = (freeBytes() - bytes) / 4096 * 4096;
        if (take <= 0)
            return take == 0;
        const QByteArray filler = QFile::encodeName(filePath(QLatin1String(kFillerName)));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool ok = ::posix_fallocate(fd, 0, off_t(QFile(QString::fromLocal8Bit(filler)).size() + take)) == 0;
        ::close(fd);
        return ok;
    }

    // Remounted read-only: every write on it fails with EROFS.
    bool makeReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                       nullptr)
               == 0;
    }

    // Every file and folder on the disk but the filler, as paths relative to it, hidden ones too.
    QStringList contents() const
    {
        QStringList found;
        QDirIterator it(path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = QDir(path()).relativeFilePath(it.next());
            if (relative != QLatin1String(kFillerName))
                found << relative;
        }
        found.sort();
        return found;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};
