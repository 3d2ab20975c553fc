#pragma once
// QVStagedDestination: an export's destination (a folder or a file) built under a temporary
// name beside it and moved into place in one step once everything has been written. An
// export that fails half-way so leaves nothing under the real name, and an existing
// destination is only replaced by a complete one.
//
// Usage: construct with the destination, check isValid(), write everything below
// stagingPath(), then commit(). Whatever was not committed is removed by the destructor.
// writeStaged() does all of that for one writer, which is what every export does.
//
// Threading: one object on one thread; several on several threads are fine.

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QVStagedDestination {
public:
    // Creates the destination's parent folder when it is missing, and a private temporary
    // folder inside it that holds the staged item (named like the destination).
    explicit QVStagedDestination(const QString &destination);
    ~QVStagedDestination();

    QVStagedDestination(const QVStagedDestination &) = delete;
    QVStagedDestination &operator=(const QVStagedDestination &) = delete;

    bool isValid() const { return !m_stagingPath.isEmpty(); }
    QString errorString() const { return m_error; }

    QString destination() const { return m_destination; }
    // Where to write: a path that does not exist yet; the caller makes the folder or file.
    QString stagingPath() const { return m_stagingPath; }

    // Moves the staged item onto the destination, replacing what is there (which is removed
    // only after the new item stands; on failure it is put back). False with errorString() set
    // when the staged item is missing or cannot be moved.
    bool commit();

    // Stages `destination`, runs `write` on the staging path and commits what it wrote: true
    // when all of it succeeded. A destination that cannot be staged or committed is logged (the
    // writer logs its own failures).
    static bool writeStaged(const QString &destination, const std::function<bool(const QString &stagingPath)> &write);

    // `path` absolute and clean, as the exports name their destinations; empty stays empty.
    static QString absolutePath(const QString &path);

private:
    QString m_destination;
    QString m_stagingPath;
    QString m_error;
    std::unique_ptr<QTemporaryDir> m_staging;
};
