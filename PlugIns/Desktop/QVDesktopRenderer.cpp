/*
 * Creates a new renderer owned by the caller on each call, and builds the iconset's file table
 * from the export writer's own rows, so table and export name the same files.
 */
#include "QVDesktopRenderer.h"

#include "QVMacExportWriter.h"
#include "QVMacIcons.h"

std::unique_ptr<QVMacIconsInterface> QVDesktopRenderer::create()
{
    return std::make_unique<QVMacIcons>();
}

QList<QVExportFileSet> QVDesktopRenderer::exportFileSets() const
{
    QVExportFileSet iconset{QStringLiteral("iconset"), {}};
    for (const QVMacExportWriter::IconsetFile &file : QVMacExportWriter::kIconsetFiles) {
        iconset.files.append({QLatin1String(file.name), {file.pixels}, QLatin1String(file.pointSize),
                              QLatin1String(file.scale), {}, {}});
    }
    return {iconset};
}
