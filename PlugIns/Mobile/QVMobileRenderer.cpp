/*
 * Makes renderers and lists the files their iPhone and iPad exports would write, without rendering
 * or writing anything. The lists come from the same plans the exports follow, so both change
 * together.
 */
#include "QVMobileRenderer.h"

#include "QVMobileExportWriter.h"
#include "QVMobileIcon.h"

std::unique_ptr<QVMobileIconInterface> QVMobileRenderer::create(const QString &deviceType)
{
    return std::make_unique<QVMobileIcon>(deviceType);
}

QList<QVExportFileSet> QVMobileRenderer::exportFileSets() const
{
    // What a renderer exports as made: every check box on, the plain store icon.
    const QVMobileExportWriter::Settings settings;
    auto set = [](const QString &identifier, const QList<QVMobileExportWriter::File> &plan) {
        QVExportFileSet files{identifier, {}};
        QStringList names;
        for (const QVMobileExportWriter::File &file : plan) {
            // A plan may hold one file under several catalogue roles. It is listed once, with the
            // size and scale of its first role.
            if (names.contains(file.name))
                continue;
            names.append(file.name);
            files.files.append({file.name, {file.pixels}, file.size, file.scale, {}, {}});
        }
        return files;
    };
    return {set(QStringLiteral("iphone"), QVMobileExportWriter::iPhoneFiles(settings)),
            set(QStringLiteral("ipad"), QVMobileExportWriter::iPadFiles(settings))};
}
