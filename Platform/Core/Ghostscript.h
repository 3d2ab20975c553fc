#pragma once
// Ghostscript: draws EPS documents by running the system's `gs` as a child process.
// Internal to PlatformCore (the decoding helper sets its limit).
//
// gs is run by absolute path with an argument list (never through a shell), with -dSAFER, and
// confined to a private folder made for the run and removed after it: the folder is its working
// directory and its TMPDIR, TEMP and TMP (-dSAFER grants a document the temporary folder, so a
// document can reach nothing else), its environment holds nothing else of ours, it dies with the
// thread that started it (which waits for it), and it is killed when it runs past kTimeoutMs or
// writes more than the output of one page can need. Blocking; safe on any thread (each call has
// its own process).

#include "PlatformCoreExport.h"

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>

namespace platform {

class PLATFORMCORE_EXPORT Ghostscript {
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

    // The address-space limit every later gs runs under (0: none, the default). Any thread.
    static void setAddressSpaceLimit(qint64 bytes);
};

} // namespace platform
