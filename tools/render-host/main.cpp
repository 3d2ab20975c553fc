// render-host's starter (what render-host does: RenderHost.cpp). A program on Qt spends several
// milliseconds loading and relocating a few dozen libraries before its first line runs, and an
// export cannot start before its source is decoded; so this program links nothing but libpng
// and libdeflate, begins decoding the source (when it is the usual small sRGB PNG) on a thread
// the moment it starts, and meanwhile loads the rest of render-host, the module
// render-host-main.so beside it, whose entry takes the decode (RenderHostStart.h).

#include "RenderHostStart.h"

#include <dlfcn.h>
#include <linux/limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The value of the last --image option before any "--", as the program's parser reads it; the
// program checks that it names the same file before it takes the decode.
const char *imageArgument(int argc, char **argv)
{
    const char *path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--image") == 0 && i + 1 < argc)
            path = argv[++i];
        else if (std::strncmp(argv[i], "--image=", 8) == 0)
            path = argv[i] + 8;
    }
    return path;
}

// The module in this program's own folder.
std::string modulePath()
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    const std::string exe(self, size_t(length));
    return exe.substr(0, exe.rfind('/') + 1) + "render-host-main.so";
}

std::thread g_decoding;
bool g_decoded = false;

bool waitForDecode(RenderHostStart *)
{
    if (g_decoding.joinable())
        g_decoding.join();
    return g_decoded;
}

} // namespace

int main(int argc, char **argv)
{
    static RenderHostStart start;
    start.imagePath = imageArgument(argc, argv);
    start.wait = waitForDecode;
    if (start.imagePath) {
        try {
            g_decoding = std::thread([] { g_decoded = renderhost::readSmallSRGBPngFile(start.imagePath, &start.decoded); });
        } catch (...) {
            // No thread: the program reads the source itself.
        }
    }
    const std::string module = modulePath();
    void *handle = module.empty() ? nullptr : ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto *entry = handle ? reinterpret_cast<decltype(&renderHostMain)>(::dlsym(handle, "renderHostMain")) : nullptr;
    if (!entry) {
        const char *why = handle ? "it has no entry" : module.empty() ? "this program's folder is unknown" : ::dlerror();
        std::fprintf(stderr, "render-host: cannot load %s: %s\n", module.c_str(), why ? why : "");
        std::fflush(stderr);
        std::_Exit(1);
    }
    entry(argc, argv, &start);
}
