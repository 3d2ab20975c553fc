#pragma once
// QVCompositionRoot: where the program is put together. It is the one place that knows every
// subsystem of this build: it fills QVShellServices with the hooks of the subsystems that stand
// (the device link's registry, browsing and pairing window; the rating and feedback
// controllers; the About, Preferences, Icon Information and Help windows) and installs them, so
// that the application delegate and the panels, which read QVShellServices::installed(), reach
// them without knowing them. A subsystem built later plugs its hooks in here and nowhere else.
//
// Call order (main.cpp): install() once, after the application object and the registered
// defaults, before the application delegate is made. Threading: main thread.

#include "QVShellServices.h"

class QVCompositionRoot {
public:
    // The services of this build's subsystems.
    static QVShellServices services();
    // QVShellServices::install(services()).
    static void install();
    // Part of install(): the decoding helper's limits from the user defaults, the helper as the
    // rasteriser of vector documents, and the first helper started ahead.
    static void installImageDecoding();

private:
    QVCompositionRoot() = delete;
};
