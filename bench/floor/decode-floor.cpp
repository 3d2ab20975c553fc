// The decode half of the export benchmarks' floor: a process that does nothing but read one
// PNG source into memory the way render-host reads the usual source (tools/render-host/
// SmallPng.h), so its whole-process time is the least any export of that source can take to
// have its pixels.
//   decode-floor SOURCE.png
#include "SmallPng.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: decode-floor SOURCE.png\n");
        return 2;
    }
    renderhost::Pixels pixels;
    if (!renderhost::readSmallSRGBPngFile(argv[1], &pixels)) {
        std::fprintf(stderr, "decode-floor: %s is not a PNG render-host reads this way (an sRGB PNG of at most %d a side)\n",
                     argv[1], renderhost::kMaxSmallPngSide);
        return 1;
    }
    std::printf("%dx%d\n", pixels.width, pixels.height);
    std::fflush(stdout);
    std::_Exit(0);
}
