#pragma once
// ImageDecoder: decodes untrusted source images in a helper process of ours
// (libexec/tandrel/image-decode --serve), never in the calling process, and hands back the image
// bounded to what the application uses (ImageSource's bounded decode, with the source's own
// pixel size, point size and colour).
//
// Every decode has a process of its own, which ends with it: a crash, a memory bomb or a hostile
// document costs one refused file and nothing else. The helper
//   - runs with an address-space limit, a CPU-time limit and (enforced here) a wall-clock limit:
//     Limits, shared by Ghostscript, which it runs for EPS documents;
//   - gets a private temporary folder, removed when it has ended, as its working directory and
//     TMPDIR (Ghostscript gets a private folder of its own inside it for every run), and no
//     environment beyond PATH, its folder and the logging and sanitizer settings;
//   - dies with this process (and takes Ghostscript with it), even when this one is killed;
//   - answers with a reply parsed as untrusted (DecodeProtocol).
// One helper is started ahead and waits for its request, so a decode does not wait for a process
// to start; it is replaced at once when it is taken.
//
// Threading: the blocking calls run on any thread but the main thread (the window never waits
// on a decode). decode() answers on the main thread. Processes are started from a thread of the
// decoder's own that lives as long as the process, as a child's death signal follows the thread
// that started it.

#include "Image.h"
#include "ImageSource.h"
#include "PlatformCoreExport.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

class PLATFORMCORE_EXPORT ImageDecoder {
public:
    struct Limits {
        int wallMilliseconds = 30'000;                     // per decode, from the request on
        int cpuSeconds = 60;                               // the helper's own CPU time
        qint64 addressSpaceBytes = qint64(2) * 1024 * 1024 * 1024; // the helper, and Ghostscript
        // The pixel budget of the decoders that need a whole frame: a quarter of the address
        // space.
        qint64 pixelBudget() const { return addressSpaceBytes / 4; }
    };
    static Limits limits();
    // Applies to decodes started from now on (a helper started ahead under older limits is
    // replaced).
    static void setLimits(const Limits &limits);

    // Starts the helper that waits ahead, if it is not there yet. Cheap; any thread.
    static void prepare();

    // The helper program: libexec/tandrel/image-decode beside this library's lib folder.
    static QString helperPath();

    // ---- blocking (not on the main thread) ---------------------------------------------------
    static ImageLoadResult decodeFile(const QString &path, int maxSide = kMaxUsedSide);
    static ImageLoadResult decodeData(const QByteArray &data, int maxSide = kMaxUsedSide);
    // A PDF page or EPS document drawn at exactly `pixels` by the helper; null on failure. The
    // shape of rasterizeVector, for setVectorRasterizer.
    static QImage rasterize(const ImageRep &rep, const QSize &pixels);

    // ---- asynchronous (from the main thread) -------------------------------------------------

    // A file, or image data held in memory.
    struct Input {
        QString path;
        QByteArray data;
        bool isFile() const { return data.isEmpty(); }
    };
    // The answer: the index of the input that opened (or of the first one, when none did) and
    // its result.
    using Done = std::function<void(int index, const ImageLoadResult &result)>;
    class Job;
    // Cancels its job when the last copy goes (or on cancel()): the helper is killed and the
    // answer dropped.
    using Handle = std::shared_ptr<Job>;

    // Decodes `inputs` one after the other, on a thread of its own, until one opens, bounded to
    // `maxSide`; then calls `done` on the main thread, unless the handle was dropped or `context`
    // is gone by then. Returns at once.
    static Handle decode(const QList<Input> &inputs, int maxSide, QObject *context, Done done);
    static void cancel(const Handle &handle);
};

} // namespace platform
