#pragma once
// QVStagedDestination: an export's destination (a folder or a file) built under a temporary
// name beside it and moved into place in one step once everything has been written. An export
// that fails half-way, or is killed, so leaves nothing under the real name, and an existing
// destination is only replaced by a complete one.
//
// The staging folder (".tandrel-export-XXXXXX") is made in the nearest folder on the way to
// the destination that exists already: folders that are missing on the way are staged too and
// appear only with the commit, so a failed export never leaves an empty folder behind. The
// staging folder is locked (flock) for its life; one that is not locked was left by an export
// that was killed, and the next staging in that folder removes it.
//
// The commit first makes what was written durable: every file of the staged item synced, side
// by side, then its folders, so a crash after the move never shows a folder whose files are
// empty or missing. The writers inside a staging folder therefore write scratch files
// (QVImageFileWriter::Write::Scratch) and pay for one batch of syncs at the end instead of one
// sync, on the file's own time, for every file.
//
// The commit then moves the staged item into place without replacing anything (renameat2 with
// RENAME_NOREPLACE); where the destination exists it swaps the two in one step (RENAME_EXCHANGE)
// and then removes the old item, so two exports into one destination both succeed and the last
// one stands. A missing folder on the way that appears meanwhile (another export made it) is
// entered instead of replaced.
//
// Failures are reported through QVExportFailure (logged, and the export's reason).
//
// Usage: construct with the destination, check isValid(), write everything below
// stagingPath(), then commit(). Whatever was not committed is removed by the destructor.
// writeStaged() does all of that for one writer, which is what every export does.
//
// Threading: one object on one thread; several on several threads (or processes) are fine.

#include <QString>
#include <QStringList>

#include <functional>

class QVStagedDestination {
public:
    explicit QVStagedDestination(const QString &destination);
    ~QVStagedDestination();

    QVStagedDestination(const QVStagedDestination &) = delete;
    QVStagedDestination &operator=(const QVStagedDestination &) = delete;

    bool isValid() const { return !m_stagingPath.isEmpty(); }

    QString destination() const { return m_destination; }
    // Where to write: a path that does not exist yet, in a folder that does; the caller makes
    // the folder or file.
    QString stagingPath() const { return m_stagingPath; }

    // Syncs the staged item (its files side by side, then its folders). commit() does it first
    // unless it has been done. False (reported) when a sync fails.
    bool sync();

    // Syncs the staged item unless that was done, and moves it into place, replacing what is
    // there. False (reported) when the staged item is missing or cannot be synced or moved.
    bool commit();

    // Stages `destination`, runs `write` on the staging path and commits what it wrote: true
    // when all of it succeeded.
    static bool writeStaged(const QString &destination, const std::function<bool(const QString &stagingPath)> &write);

    // The files `names` into `folder`, all or nothing: into a new folder as one staged folder;
    // into an existing one each beside its place, and only when every file was written are they
    // moved in (replacing files of those names; other files stay). `write(i, path)` writes file i
    // at `path`; the files are written side by side.
    static bool writeStagedFiles(const QString &folder, const QStringList &names,
                                 const std::function<bool(qsizetype index, const QString &path)> &write);

    // `path` absolute and clean, as the exports name their destinations; empty stays empty.
    static QString absolutePath(const QString &path);
    // `path` as it is meant to be once committed: without a staging folder in it.
    static QString intendedPath(const QString &path);

    static constexpr const char *kStagingPrefix = ".tandrel-export-";

private:
    QString m_destination;
    QString m_base;     // the nearest existing folder on the way to the destination
    QString m_relative; // the destination relative to m_base
    QString m_staging;  // the staging folder in m_base
    QString m_stagingPath;
    int m_lock = -1;    // the staging folder, open and locked
    bool m_synced = false;
};
