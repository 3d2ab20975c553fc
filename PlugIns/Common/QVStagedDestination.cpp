#include "QVStagedDestination.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdio>
#include <cstring>

Q_LOGGING_CATEGORY(lcStaging, "tandrel.renderer.staging")

namespace {

// rename(2): atomic, and unlike QFile::rename it works for folders and never copies.
bool renamePath(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = QStringLiteral("cannot move %1 to %2: %3")
                 .arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool exists(const QString &path)
{
    // A dangling symbolic link counts too: it would stand in the way of the rename.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void removePath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

QVStagedDestination::QVStagedDestination(const QString &destination)
    : m_destination(QDir::cleanPath(QFileInfo(destination).absoluteFilePath()))
{
    const QFileInfo info(m_destination);
    const QString parent = info.absolutePath();
    if (info.fileName().isEmpty()) {
        m_error = QStringLiteral("no destination name in %1").arg(destination);
        return;
    }
    if (!QDir().mkpath(parent)) {
        m_error = QStringLiteral("cannot create folder %1").arg(parent);
        return;
    }
    m_staging = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/.tandrel-export-XXXXXX"));
    if (!m_staging->isValid()) {
        m_error = QStringLiteral("cannot create a temporary folder in %1: %2")
                      .arg(parent, m_staging->errorString());
        m_staging.reset();
        return;
    }
    m_stagingPath = m_staging->filePath(info.fileName());
}

QVStagedDestination::~QVStagedDestination() = default; // QTemporaryDir removes what is left

bool QVStagedDestination::commit()
{
    if (!isValid())
        return false;
    if (!exists(m_stagingPath)) {
        m_error = QStringLiteral("nothing was written for %1").arg(m_destination);
        return false;
    }
    if (!exists(m_destination))
        return renamePath(m_stagingPath, m_destination, &m_error);

    // Put the old item aside, the new one in, and only then drop the old one.
    const QString aside = m_staging->filePath(QStringLiteral(".replaced"));
    if (!renamePath(m_destination, aside, &m_error))
        return false;
    if (!renamePath(m_stagingPath, m_destination, &m_error)) {
        QString ignored;
        renamePath(aside, m_destination, &ignored);
        return false;
    }
    removePath(aside);
    return true;
}

bool QVStagedDestination::writeStaged(const QString &destination,
                                      const std::function<bool(const QString &stagingPath)> &write)
{
    QVStagedDestination target(destination);
    if (!target.isValid()) {
        qCWarning(lcStaging, "%s", qPrintable(target.errorString()));
        return false;
    }
    if (!write(target.stagingPath()))
        return false;
    if (!target.commit()) {
        qCWarning(lcStaging, "%s", qPrintable(target.errorString()));
        return false;
    }
    return true;
}

QString QVStagedDestination::absolutePath(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
