#pragma once
// EpsDocument: what the image layer needs to know about an Encapsulated PostScript file
// without interpreting it. Internal to PlatformCore. Pure functions; any thread.

#include <QByteArray>
#include <QRectF>

namespace platform {

class EpsDocument {
public:
    // True when the bytes start like PostScript ("%!PS") or like a DOS EPS binary (C5 D0 D3 C6).
    static bool looksLike(const QByteArray &file);

    // The PostScript program of the file: the file itself, or, for a DOS EPS binary (a header
    // followed by PostScript and a TIFF or WMF preview), the PostScript section its header
    // points to. Empty when that header points outside the file.
    static QByteArray postScript(const QByteArray &file);

    // The bounding box in points: the lower-left corner and the size. Taken from
    // %%HiResBoundingBox when present (it keeps the fractions), else %%BoundingBox, in the
    // header comments; "(atend)" defers to the trailer. An empty rect when there is none or it
    // has no area.
    static QRectF boundingBox(const QByteArray &postScript);
};

} // namespace platform
