// The decode half of the export benchmarks' floor: a process that does nothing but read one
// PNG source into memory with libpng's simplified reader (render-host's way of reading PNG
// sources), so its whole-process time is the least any export of that source can take to have
// its pixels.
//   decode-floor SOURCE.png
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: decode-floor SOURCE.png\n");
        return 2;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, argv[1])) {
        std::fprintf(stderr, "decode-floor: %s\n", png.message);
        return 1;
    }
    png.format = PNG_FORMAT_BGRA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "decode-floor: %s\n", png.message);
        return 1;
    }
    std::printf("%ux%u\n", png.width, png.height);
    std::fflush(stdout);
    std::_Exit(0);
}
