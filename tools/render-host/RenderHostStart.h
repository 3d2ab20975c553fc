#pragma once
// What render-host's starter (main.cpp) hands the program it loads (RenderHost.cpp, the module
// render-host-main.so beside it). Starting a program on Qt costs several milliseconds of
// loading and relocating a few dozen libraries before the first line of it runs; the starter
// links none of them, so it begins decoding the source at once, on a thread of its own, and
// loads the program meanwhile. The program takes the decode when it is of the image it was
// asked for, and reads the source itself otherwise.

#include "SmallPng.h"

struct RenderHostStart {
    // The --image argument as the starter found it on the command line; null when it found none.
    const char *imagePath = nullptr;
    // Waits for the decode of imagePath to end: true with the pixels in `decoded` (which the
    // caller then owns) when the file was a small sRGB PNG. Call at most once.
    bool (*wait)(RenderHostStart *start) = nullptr;
    renderhost::Pixels decoded;
    void *context = nullptr; // the starter's
};

// The program's entry, which the starter looks up in the module by this name. Never returns:
// the program ends the process (std::_Exit) on every path.
extern "C" [[noreturn]] __attribute__((visibility("default"))) void renderHostMain(int argc, char **argv,
                                                                                   RenderHostStart *start);
