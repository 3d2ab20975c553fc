/*
 * Creates web renderers and describes their export files from the same tables the writer uses, so
 * a row added there shows up in both. Constructing the object already starts the colour
 * transforms, before any renderer exists.
 */
#include "QVWebRenderer.h"

#include "QVWebExportWriter.h"
#include "QVWebIcons.h"

QVWebRenderer::QVWebRenderer()
{
    QVWebIcons::prepareColorTransforms();
}

std::unique_ptr<QVWebIconsInterface> QVWebRenderer::create()
{
    return std::make_unique<QVWebIcons>();
}

QList<QVExportFileSet> QVWebRenderer::exportFileSets() const
{
    QVExportFileSet webClips{QStringLiteral("webclip"), {}};
    for (const QVWebExportWriter::File &file : QVWebExportWriter::kWebClipFiles)
        webClips.files.append({QLatin1String(file.name), {file.pixels}, {}, {}, {}, {}});

    QVExportFile ico{QLatin1String(QVWebExportWriter::kFaviconName), {}, {}, {}, {}, {}};
    // The ICO is one file listing six pixel sizes, 16 to 256; each PNG lists one.
    for (const QVWebExportWriter::IcoEntry &entry : QVWebExportWriter::kFaviconEntries)
        ico.pixels.append(entry.pixels);
    QVExportFileSet favicon{QStringLiteral("favicon"), {ico}};
    for (const QVWebExportWriter::File &file : QVWebExportWriter::kFaviconPngFiles)
        favicon.files.append({QLatin1String(file.name), {file.pixels}, {}, {}, {}, {}});
    return {webClips, favicon};
}
