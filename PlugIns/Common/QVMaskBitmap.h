#pragma once
// QVMaskBitmap: a grey mask among a renderer's compiled-in resources, decoded with libpng.
// Qt's image reader looks through every installed image-format plug-in the first time it reads
// anything in a process, a few milliseconds that every slot of the first masked render would
// wait for; the masks are 8-bit grey PNGs (QVMaskResourceWriter), which libpng reads directly.
//
// Threading: no state; any thread.

#include <QImage>
#include <QString>

class QVMaskBitmap {
public:
    // The mask at resource `path` as a Format_Grayscale8 image with the file's samples; a file
    // that is not an 8-bit grey PNG is read the ordinary way. Null when there is no such file
    // or it cannot be read.
    static QImage read(const QString &path);
};
