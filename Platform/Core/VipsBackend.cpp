#include "VipsBackend.h"

#include "ImageLogging.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace platform {

namespace {

const VipsBackend *loadBackend()
{
    // The backend sits next to this library, in the build tree and installed alike; look it up
    // by this library's own path, so no search path or environment decides what is loaded.
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void *>(&loadBackend), &self) || !self.dli_fname) {
        qCWarning(lcImage, "cannot find PlatformCore's own path to load the image engine");
        return nullptr;
    }
    const QString path = QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath()
                         + QLatin1Char('/') + QLatin1String(TANDREL_PLATFORM_VIPS_FILE);
    // Never closed: libvips cannot be unloaded once started.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        qCWarning(lcImage, "cannot load the image engine: %s", dlerror());
        return nullptr;
    }
    using Entry = const VipsBackend *(*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, TANDREL_VIPS_BACKEND_ENTRY));
    if (!entry) {
        qCWarning(lcImage, "%s is not the image engine", qPrintable(path));
        return nullptr;
    }
    const VipsBackend *backend = entry();
    if (!backend)
        return nullptr; // libvips did not start; the backend logged why
    if (backend->version != kVipsBackendVersion) {
        qCWarning(lcImage, "%s is of another build (interface %d, not %d)", qPrintable(path),
                  backend->version, kVipsBackendVersion);
        return nullptr;
    }
    return backend;
}

} // namespace

const VipsBackend *vipsBackend()
{
    static const VipsBackend *const backend = loadBackend();
    return backend;
}

} // namespace platform
