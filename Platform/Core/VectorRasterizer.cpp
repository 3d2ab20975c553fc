#include "Image.h"
namespace platform {
QImage rasterizeVector(const ImageRep &, const QSize &) { return {}; }
}
