#pragma once
// Ghostscript: draws EPS documents by running the system's `gs` as a child process.
// Internal to PlatformCore.
//
// gs is run by absolute path with an argument list (never through a shell), with -dSAFER, in a
// private temporary folder, and is killed when it runs past kTimeoutMs or writes more than the
// output of one page can need. Blocking; safe on any thread (each call has its own process).

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>

namespace platform {

class Ghostscript {
public:
    // How long one drawing may take before gs is killed.
    static constexpr int kTimeoutMs = 30'000;

    // The absolute path of gs: /usr/bin/gs when it is there, else the first gs on PATH.
    // Empty when Ghostscript is not installed.
    static QString executable();

    // Draws `postScript` (an EPS program whose bounding box is `boundingBox`, in points) with
    // the bounding box stretched onto exactly `pixels`, on a transparent background. Returns the
    // PNG (8-bit RGBA) that gs wrote, or empty when gs is missing, fails or runs too long
    // (logged).
    static QByteArray renderEps(const QByteArray &postScript, const QRectF &boundingBox,
                                const QSize &pixels);
};

} // namespace platform
