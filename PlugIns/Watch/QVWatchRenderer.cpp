/*
 * Hands each caller a new watch icon renderer to own, and lists the watch export files by copying
 * the export writer's table row by row.
 */
#include "QVWatchRenderer.h"

#include "QVWatchExportWriter.h"
#include "QVWatchIcon.h"

std::unique_ptr<QVWatchIconInterface> QVWatchRenderer::create()
{
    return std::make_unique<QVWatchIcon>();
}

QList<QVExportFileSet> QVWatchRenderer::exportFileSets() const
{
    // A null column becomes an empty string, so a row without a role or subtype still converts.
    auto text = [](const char *value) { return value ? QString::fromLatin1(value) : QString(); };
    QVExportFileSet watch{QStringLiteral("watch"), {}};
    for (const QVWatchExportWriter::WatchFile &file : QVWatchExportWriter::kWatchFiles) {
        watch.files.append({QLatin1String(file.name), {file.pixels}, text(file.pointSize), text(file.scale),
                            text(file.role), text(file.subtype)});
    }
    return {watch};
}
