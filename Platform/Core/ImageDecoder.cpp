#include "ImageDecoder.h"

#include "DecodeProtocol.h"
#include "Dispatch.h"
#include "ImageLogging.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace platform {

namespace {

using decodeprotocol::Request;

// How often a running decode is checked against its limits.
constexpr int kWatchMilliseconds = 50;

// ---- one helper process ----------------------------------------------------------------------

struct Helper {
    pid_t pid = -1;
    int requestFd = -1; // its standard input
    int replyFd = -1;   // its standard output
    QByteArray folder;  // its private temporary folder
    ImageDecoder::Limits limits;
};

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    ::remove(path);
    return 0;
}

void removeFolder(const QByteArray &folder)
{
    // Depth first, without following links: a link the decode left behind is removed, never
    // what it points to.
    if (!folder.isEmpty())
        ::nftw(folder.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Ends a helper that was started and is not wanted (or has answered): killed, reaped, its folder
// removed. Safe for a helper that has ended already.
void discard(Helper &helper)
{
    if (helper.requestFd >= 0)
        ::close(helper.requestFd);
    if (helper.replyFd >= 0)
        ::close(helper.replyFd);
    helper.requestFd = helper.replyFd = -1;
    if (helper.pid > 0) {
        ::kill(helper.pid, SIGKILL);
        while (::waitpid(helper.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        helper.pid = -1;
    }
    removeFolder(helper.folder);
    helper.folder.clear();
}

bool sameLimits(const ImageDecoder::Limits &a, const ImageDecoder::Limits &b)
{
    return a.wallMilliseconds == b.wallMilliseconds && a.cpuSeconds == b.cpuSeconds
           && a.addressSpaceBytes == b.addressSpaceBytes;
}

// What the helper is started with. Built before the process is made: nothing is allocated
// between the fork and the exec.
std::optional<Helper> spawnHelper(const ImageDecoder::Limits &limits)
{
    const QByteArray program = QFile::encodeName(ImageDecoder::helperPath());
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/tandrel-decode-"
                        + QByteArray::number(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        qCWarning(lcImage, "cannot make a folder for the decoding helper: %s", strerror(errno));
        return std::nullopt;
    }
    int request[2] = {-1, -1};
    int reply[2] = {-1, -1};
    // The request goes over a socket, whose writes can be told not to raise SIGPIPE when the
    // helper has died (MSG_NOSIGNAL): whatever this process does with that signal stays its own.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, request) != 0 || ::pipe2(reply, O_CLOEXEC) != 0) {
        for (int fd : {request[0], request[1], reply[0], reply[1]})
            if (fd >= 0)
                ::close(fd);
        removeFolder(folder);
        return std::nullopt;
    }

    std::vector<std::string> arguments = {
        program.toStdString(),
        "--serve",
        "--parent",
        std::to_string(::getpid()),
        "--address-space",
        std::to_string(limits.addressSpaceBytes),
        "--cpu",
        std::to_string(limits.cpuSeconds),
        "--pixel-budget",
        std::to_string(limits.pixelBudget()),
    };
    std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin",
        "HOME=" + folder.toStdString(),
        "TMPDIR=" + folder.toStdString(),
        "TMP=" + folder.toStdString(),
        "TEMP=" + folder.toStdString(),
        // ImageMagick (Photoshop files) keeps its pixels in memory and its files in the folder.
        "MAGICK_TEMPORARY_PATH=" + folder.toStdString(),
        "MAGICK_DISK_LIMIT=0",
        "LC_ALL=C.UTF-8",
        // Each malloc arena reserves 64 MiB of address space; one per decoding thread would
        // spend the address-space limit on reservations.
        "MALLOC_ARENA_MAX=2",
    };
    for (const char *passed : {"QT_LOGGING_RULES", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char *value = ::getenv(passed))
            environment.push_back(std::string(passed) + '=' + value);
    }
    std::vector<char *> argv, envp;
    for (std::string &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string &e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, request[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, reply[1], STDOUT_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(request[0]);
    ::close(reply[1]);
    if (spawned != 0) {
        qCWarning(lcImage, "cannot start the decoding helper %s: %s", program.constData(), strerror(spawned));
        ::close(request[1]);
        ::close(reply[0]);
        removeFolder(folder);
        return std::nullopt;
    }
    // Room for a good part of a bitmap per read.
    ::fcntl(reply[0], F_SETPIPE_SZ, 1 << 20);
    Helper helper;
    helper.pid = pid;
    helper.requestFd = request[1];
    helper.replyFd = reply[0];
    helper.folder = folder;
    helper.limits = limits;
    return helper;
}

// The folders of helpers whose process was killed (and so could not remove them): their names
// carry the number of the process that made them, which is gone.
void removeOrphanedFolders()
{
    const QDir temporary(QDir::tempPath());
    for (const QString &name : temporary.entryList({QStringLiteral("tandrel-decode-*")}, QDir::Dirs | QDir::NoSymLinks)) {
        bool number = false;
        const pid_t owner = pid_t(name.section(QLatin1Char('-'), 2, 2).toInt(&number));
        if (number && owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
            removeFolder(QFile::encodeName(temporary.filePath(name)));
    }
}

// ---- the launcher thread ---------------------------------------------------------------------

// Starts every helper from one thread that never ends, keeps one helper waiting ahead, and holds
// the limits. Made once and never destroyed (threads may use it until the process ends).
class Launcher {
public:
    static Launcher &shared()
    {
        static Launcher *const launcher = new Launcher;
        return *launcher;
    }

    ImageDecoder::Limits limits()
    {
        std::lock_guard lock(m_mutex);
        return m_limits;
    }

    void setLimits(const ImageDecoder::Limits &limits)
    {
        std::optional<Helper> stale;
        {
            std::lock_guard lock(m_mutex);
            m_limits = limits;
            if (m_ready && !sameLimits(m_ready->limits, limits))
                stale = std::exchange(m_ready, std::nullopt);
        }
        if (stale)
            discard(*stale);
    }

    void prepare()
    {
        std::lock_guard lock(m_mutex);
        startAheadLocked();
    }

    // A helper for one decode under the current limits: the one waiting ahead, else a new one.
    std::optional<Helper> acquire()
    {
        std::unique_lock lock(m_mutex);
        // One that has died waiting (killed from outside) is no use.
        if (m_ready && ::waitpid(m_ready->pid, nullptr, WNOHANG) != 0) {
            m_ready->pid = -1;
            discard(*m_ready);
            m_ready.reset();
        }
        // The one being started ahead is nearer than a new one.
        m_readyChanged.wait(lock, [this] { return !m_startingAhead; });
        if (m_ready && sameLimits(m_ready->limits, m_limits)) {
            Helper helper = *std::exchange(m_ready, std::nullopt);
            startAheadLocked();
            return helper;
        }
        const ImageDecoder::Limits limits = m_limits;
        auto promise = std::make_shared<std::promise<std::optional<Helper>>>();
        std::future<std::optional<Helper>> answer = promise->get_future();
        m_tasks.push_back([promise, limits] { promise->set_value(spawnHelper(limits)); });
        m_wake.notify_one();
        lock.unlock();
        return answer.get();
    }

private:
    Launcher()
    {
        m_tasks.push_back(removeOrphanedFolders);
        std::thread([this] { run(); }).detach();
        // A helper waiting ahead when the process ends would otherwise leave its folder behind.
        std::atexit([] {
            Launcher &self = Launcher::shared();
            std::optional<Helper> ready;
            {
                std::lock_guard lock(self.m_mutex);
                self.m_closed = true;
                ready = std::exchange(self.m_ready, std::nullopt);
            }
            if (ready)
                discard(*ready);
        });
    }

    void startAheadLocked()
    {
        if (m_ready || m_startingAhead || m_closed)
            return;
        m_startingAhead = true;
        m_tasks.push_back([this] {
            const ImageDecoder::Limits limits = this->limits();
            std::optional<Helper> helper = spawnHelper(limits);
            std::optional<Helper> surplus;
            {
                std::lock_guard lock(m_mutex);
                m_startingAhead = false;
                if (helper && !m_ready && !m_closed && sameLimits(limits, m_limits))
                    m_ready = std::move(helper);
                else
                    surplus = std::move(helper);
            }
            m_readyChanged.notify_all();
            if (surplus)
                discard(*surplus);
        });
        m_wake.notify_one();
    }

    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_tasks.empty(); });
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_readyChanged;
    std::deque<std::function<void()>> m_tasks;
    std::optional<Helper> m_ready;
    bool m_startingAhead = false;
    bool m_closed = false;
    ImageDecoder::Limits m_limits;
};

// ---- one decode ------------------------------------------------------------------------------

// What a decode in progress can be stopped by from outside (a newer open, a closed window).
struct Stopper {
    std::mutex mutex;
    pid_t pid = -1;
    bool stopped = false;

    void stop()
    {
        std::lock_guard lock(mutex);
        stopped = true;
        // Only while the helper is not reaped: its number cannot have gone to another process.
        if (pid > 0)
            ::kill(pid, SIGKILL);
    }
    bool isStopped()
    {
        std::lock_guard lock(mutex);
        return stopped;
    }
};

qint64 residentBytes(pid_t pid)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readLine(128).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

class Run {
public:
    Run(Helper helper, Stopper *stopper) : m_helper(std::move(helper)), m_stopper(stopper)
    {
        m_clock.start();
        if (m_stopper) {
            std::lock_guard lock(m_stopper->mutex);
            if (m_stopper->stopped)
                ::kill(m_helper.pid, SIGKILL);
            m_stopper->pid = m_helper.pid;
        }
    }

    ~Run()
    {
        if (m_stopper) {
            std::lock_guard lock(m_stopper->mutex);
            m_stopper->pid = -1;
        }
        discard(m_helper);
    }

    ImageLoadResult exchange(const Request &request)
    {
        const QByteArray bytes = decodeprotocol::encodeRequest(request);
        if (!writeAll(bytes))
            return outcome(ImageLoadResult::failure(ImageError::DecoderFailed));
        ::close(std::exchange(m_helper.requestFd, -1));
        const decodeprotocol::ReplyStream stream{
            [this](char *into, qint64 size) { return readExactly(into, size); },
            [this] {
                char extra = 0;
                return !readExactly(&extra, 1) && m_why == Why::None;
            },
        };
        return outcome(decodeprotocol::parseReply(stream, request));
    }

private:
    enum class Why { None, TimedOut, OutOfMemory, Stopped };

    // Waits for the helper's pipe (POLLIN or POLLOUT) while the limits hold. False when they do
    // not (the helper is killed and m_why says why) or the pipe failed.
    bool wait(int fd, short events)
    {
        for (;;) {
            if (m_stopper && m_stopper->isStopped())
                return stop(Why::Stopped);
            const qint64 left = m_helper.limits.wallMilliseconds - m_clock.elapsed();
            if (left <= 0)
                return stop(Why::TimedOut);
            // The address-space limit does not hold under the sanitizers (their shadow memory
            // is address space too); resident memory is watched as well, and holds everywhere.
            if (residentBytes(m_helper.pid) > m_helper.limits.addressSpaceBytes)
                return stop(Why::OutOfMemory);
            pollfd p{fd, events, 0};
            const int n = ::poll(&p, 1, int(std::min<qint64>(left, kWatchMilliseconds)));
            if (n > 0)
                return true;
            if (n < 0 && errno != EINTR)
                return false;
        }
    }

    bool stop(Why why)
    {
        m_why = why;
        ::kill(m_helper.pid, SIGKILL);
        return false;
    }

    bool writeAll(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            if (!wait(m_helper.requestFd, POLLOUT))
                return false;
            const ssize_t n = ::send(m_helper.requestFd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                return false;
            if (n > 0)
                done += n;
        }
        return true;
    }

    bool readExactly(char *into, qint64 size)
    {
        qint64 done = 0;
        while (done < size) {
            if (!wait(m_helper.replyFd, POLLIN))
                return false;
            const ssize_t n = ::read(m_helper.replyFd, into + done, size_t(size - done));
            if (n == 0)
                return false;
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                return false;
            }
            done += n;
        }
        return true;
    }

    // What the decode comes to: a reply that parsed stands; otherwise why the helper ended.
    ImageLoadResult outcome(const ImageLoadResult &parsed)
    {
        switch (m_why) {
        case Why::TimedOut:
            return ImageLoadResult::failure(ImageError::TimedOut);
        case Why::OutOfMemory:
            return ImageLoadResult::failure(ImageError::OutOfMemory);
        case Why::Stopped:
            return ImageLoadResult::failure(ImageError::DecoderFailed);
        case Why::None:
            break;
        }
        if (parsed.code != ImageError::DecoderFailed)
            return parsed;
        // No valid reply: how did the helper end? It has closed its output, so it is ending.
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 40 && ended == 0; ++i) {
            ended = ::waitpid(m_helper.pid, &status, WNOHANG);
            if (ended == 0)
                ::usleep(5000);
        }
        if (ended == m_helper.pid) {
            m_helper.pid = -1; // reaped here
            if (m_stopper) {
                std::lock_guard lock(m_stopper->mutex);
                m_stopper->pid = -1;
            }
            if (WIFSIGNALED(status)) {
                const int signal = WTERMSIG(status);
                qCWarning(lcImage, "the decoding helper ended with signal %d", signal);
                // The CPU-time limit (the helper's soft limit is below its hard one).
                if (signal == SIGXCPU)
                    return ImageLoadResult::failure(ImageError::TimedOut);
            }
        }
        return parsed;
    }

    Helper m_helper;
    Stopper *m_stopper;
    QElapsedTimer m_clock;
    Why m_why = Why::None;
};

ImageLoadResult runRequest(const Request &request, Stopper *stopper = nullptr)
{
    std::optional<Helper> helper = Launcher::shared().acquire();
    if (!helper)
        return ImageLoadResult::failure(ImageError::DecoderFailed);
    Run run(std::move(*helper), stopper);
    return run.exchange(request);
}

Request requestFor(const ImageDecoder::Input &input, int maxSide)
{
    Request request;
    request.operation = input.isFile() ? decodeprotocol::Operation::DecodeFile
                                       : decodeprotocol::Operation::DecodeData;
    request.maxSide = std::clamp(maxSide, 1, kMaxImageSide);
    // The helper works in a folder of its own: a relative name is this process's.
    request.path = input.isFile() ? QFileInfo(input.path).absoluteFilePath() : QString();
    request.data = input.data;
    return request;
}

ImageLoadResult checkedPath(const QString &path)
{
    // Refused here already: the helper could not be told such a name faithfully.
    if (path.isEmpty())
        return ImageLoadResult::failure(ImageError::NoFile);
    if (path.contains(QChar(0)))
        return ImageLoadResult::failure(ImageError::InvalidName);
    return {};
}

ImageLoadResult decodeInput(const ImageDecoder::Input &input, int maxSide, Stopper *stopper)
{
    if (input.isFile()) {
        const ImageLoadResult refused = checkedPath(input.path);
        if (refused.code != ImageError::None)
            return refused;
    } else if (input.data.size() > kMaxImageFileBytes) {
        return ImageLoadResult::failure(ImageError::FileTooLarge);
    }
    return runRequest(requestFor(input, maxSide), stopper);
}

} // namespace

// ---- the decoder -----------------------------------------------------------------------------

class ImageDecoder::Job {
public:
    explicit Job(std::shared_ptr<Stopper> stopper) : m_stopper(std::move(stopper)) {}
    ~Job() { m_stopper->stop(); }
    void cancel() { m_stopper->stop(); }

private:
    std::shared_ptr<Stopper> m_stopper;
};

ImageDecoder::Limits ImageDecoder::limits()
{
    return Launcher::shared().limits();
}

void ImageDecoder::setLimits(const Limits &limits)
{
    Launcher::shared().setLimits(limits);
}

void ImageDecoder::prepare()
{
    Launcher::shared().prepare();
}

QString ImageDecoder::helperPath()
{
    static const QString path = [] {
        Dl_info self{};
        if (!dladdr(reinterpret_cast<void *>(&ImageDecoder::helperPath), &self) || !self.dli_fname)
            return QString();
        // lib/libPlatformCore.so -> libexec/tandrel/image-decode, in the build tree and installed.
        const QDir lib = QFileInfo(QFile::decodeName(self.dli_fname)).absoluteDir();
        return QDir::cleanPath(lib.absoluteFilePath(QStringLiteral("../libexec/tandrel/image-decode")));
    }();
    return path;
}

ImageLoadResult ImageDecoder::decodeFile(const QString &path, int maxSide)
{
    return decodeInput(Input{path, {}}, maxSide, nullptr);
}

ImageLoadResult ImageDecoder::decodeData(const QByteArray &data, int maxSide)
{
    if (data.isEmpty())
        return ImageLoadResult::failure(ImageError::Empty);
    return decodeInput(Input{{}, data}, maxSide, nullptr);
}

QImage ImageDecoder::rasterize(const ImageRep &rep, const QSize &pixels)
{
    if (rep.isBitmap() || pixels.isEmpty() || pixels.width() > kMaxImageSide
        || pixels.height() > kMaxImageSide) {
        qCWarning(lcImage, "refusing to rasterise at %dx%d", pixels.width(), pixels.height());
        return {};
    }
    Request request;
    request.operation = decodeprotocol::Operation::Rasterize;
    request.data = rep.document;
    request.kind = rep.kind;
    request.page = rep.page;
    request.bounds = rep.bounds;
    request.pixels = pixels;
    const ImageLoadResult result = runRequest(request);
    if (!result.ok()) {
        qCWarning(lcImage, "the document could not be drawn: %s", qPrintable(result.error));
        return {};
    }
    return result.image.representations().first().bitmap;
}

ImageDecoder::Handle ImageDecoder::decode(const QList<Input> &inputs, int maxSide, QObject *context, Done done)
{
    auto stopper = std::make_shared<Stopper>();
    auto handle = std::make_shared<Job>(stopper);
    QPointer<QObject> guard(context);
    std::thread([inputs, maxSide, stopper, guard, done = std::move(done)]() mutable {
        int index = 0;
        ImageLoadResult result = ImageLoadResult::failure(ImageError::NoFile);
        std::optional<ImageLoadResult> first;
        for (int i = 0; i < inputs.size() && !stopper->isStopped(); ++i) {
            ImageLoadResult attempt = decodeInput(inputs.at(i), maxSide, stopper.get());
            if (attempt.ok()) {
                index = i;
                result = std::move(attempt);
                first.reset();
                break;
            }
            if (!first)
                first = std::move(attempt);
        }
        if (first)
            result = std::move(*first);
        if (stopper->isStopped())
            return;
        dispatchMain([stopper, guard, done = std::move(done), index, result = std::move(result)] {
            if (!stopper->isStopped() && guard)
                done(index, result);
        });
    }).detach();
    return handle;
}

void ImageDecoder::cancel(const Handle &handle)
{
    if (handle)
        handle->cancel();
}

} // namespace platform
