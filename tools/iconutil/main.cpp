// iconutil: turns an icon-set folder (NAME.iconset, up to ten PNG files under fixed names) into
// an icns file. The desktop renderer runs it once per icns export, so its start-up is on every
// export's path: it links no Qt, and libstdc++ statically (loading the shared one adds about
// 0.4 ms to every run), and it reads just the PNG header instead of decoding the images; the PNG
// bytes go into the icns file exactly as the renderer wrote them. Paths are taken and printed as
// the bytes they are.
//
// icns layout: "icns", total file length (big-endian uint32), then one chunk per image:
// OSType (4 bytes), chunk length including its 8-byte header (big-endian uint32), PNG data.

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum ExitCode { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

// Far above any real icon (a 1024 px RGBA PNG is at most ~4 MiB uncompressed); keeps a stray
// huge file from being pulled into memory.
constexpr off_t kMaxPngBytes = 16 * 1024 * 1024;

struct IconSlot {
    const char *fileName;
    uint32_t pixels;
    const char *osType;
};

// The order chunks are written in; fixed so the same folder always gives the same bytes.
constexpr std::array<IconSlot, 10> kSlots{{
    {"icon_16x16.png", 16, "icp4"},
    {"icon_32x32.png", 32, "icp5"},
    {"icon_128x128.png", 128, "ic07"},
    {"icon_256x256.png", 256, "ic08"},
    {"icon_512x512.png", 512, "ic09"},
    {"icon_512x512@2x.png", 1024, "ic10"},
    {"icon_16x16@2x.png", 32, "ic11"},
    {"icon_32x32@2x.png", 64, "ic12"},
    {"icon_128x128@2x.png", 256, "ic13"},
    {"icon_256x256@2x.png", 512, "ic14"},
}};

constexpr char kUsage[] = "usage: iconutil -c icns [-o OUTPUT] NAME.iconset\n";

void printError(std::string_view message)
{
    std::string line = "iconutil: ";
    line.append(message).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int usageError(std::string_view message)
{
    printError(message);
    std::fputs(kUsage, stderr);
    return ExitUsage;
}

// The system's wording for an error, in the user's language. The locale is read from the
// environment only here, so a run without errors does not pay for loading it.
std::string systemError(int error)
{
    std::setlocale(LC_ALL, "");
    return std::strerror(error);
}

uint32_t readBigEndian32(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void writeBigEndian32(unsigned char *p, uint32_t value)
{
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
}

uint32_t pngCrc32(const unsigned char *data, size_t length)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// One image as it goes into the icns file: room for its chunk header, then the PNG data.
struct Chunk {
    static constexpr size_t kHeaderBytes = 8;
    std::unique_ptr<unsigned char[]> buffer; // empty: the folder has no file of this name
    size_t pngBytes = 0;

    unsigned char *png() const { return buffer.get() + kHeaderBytes; }
};

// Checks what a consumer of the icns file relies on without decoding: the PNG signature, a
// well-formed IHDR (first chunk, CRC intact) with the slot's exact size, and an IEND chunk at the
// very end (a file cut short by a crashed writer fails here). Returns the reason it is not
// acceptable, or an empty string.
std::string checkPng(const unsigned char *p, size_t n, uint32_t pixels)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static const unsigned char iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};

    if (n < 8 || std::memcmp(p, signature, 8) != 0)
        return "not a PNG file";
    // Signature, IHDR (length, type, 13 data bytes, CRC), IEND.
    if (n < 8 + 25 + 12 || readBigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return "damaged PNG file (no image header)";
    if (pngCrc32(p + 12, 17) != readBigEndian32(p + 29))
        return "damaged PNG file (image header checksum)";
    if (std::memcmp(p + n - 12, iend, 12) != 0)
        return "damaged or truncated PNG file (no end chunk)";
    const uint32_t width = readBigEndian32(p + 16);
    const uint32_t height = readBigEndian32(p + 20);
    if (width != pixels || height != pixels) {
        const std::string expected = std::to_string(pixels);
        return "image is " + std::to_string(width) + 'x' + std::to_string(height) +
               " pixels, expected " + expected + 'x' + expected;
    }
    return {};
}

enum class ReadStatus { Read, Absent, Failed };

// Opens one name inside the folder. Symbolic links are refused rather than followed, so the
// tool never reads anything outside the folder; O_NONBLOCK keeps a FIFO under an icon's name
// from hanging the open. The size is bounded both before and while reading.
ReadStatus readSlotFile(const std::string &path, Chunk &chunk, std::string &error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return ReadStatus::Absent;
        error = err == ELOOP ? "is a symbolic link (not followed)" : systemError(err);
        return ReadStatus::Failed;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = systemError(errno);
        return ReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return ReadStatus::Failed;
    }
    if (st.st_size > kMaxPngBytes) {
        error = "larger than " + std::to_string(kMaxPngBytes / (1024 * 1024)) + " MiB";
        return ReadStatus::Failed;
    }

    const size_t room = size_t(st.st_size) + 1; // one spare byte detects a file that grew
    chunk.buffer = std::make_unique_for_overwrite<unsigned char[]>(Chunk::kHeaderBytes + room);
    size_t filled = 0;
    while (filled < room) {
        const ssize_t got = ::read(fd, chunk.png() + filled, room - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = systemError(errno);
            return ReadStatus::Failed;
        }
        if (got == 0)
            break;
        filled += size_t(got);
    }
    if (filled > size_t(st.st_size)) {
        error = "changed while being read";
        return ReadStatus::Failed;
    }
    chunk.pngBytes = filled;
    return ReadStatus::Read;
}

// The command line as the tool has always read it, which callers and scripts rely on: "--"
// ends the options and the options may also follow the folder; "--NAME" and "--NAME=VALUE"
// name one option; "-abc" is a cluster of one-letter options, where one that takes a value
// takes the rest of the word ("-cicns", or "-c=icns") or else the next word whatever it is
// ("-o -c" writes a file named "-c"). Both forms reach every option ("--c icns", "--h").
class CommandLine {
public:
    std::vector<std::string_view> formats;    // -c
    std::vector<std::string_view> outputs;    // -o
    std::vector<std::string_view> positional;
    bool help = false;                        // -h, --help

    // False when a word is not understood; errorText() then says why.
    bool parse(int argc, char *const argv[])
    {
        bool ok = true;
        bool onlyArguments = false;
        for (int i = 1; i < argc; ++i) {
            const std::string_view word = argv[i];
            if (onlyArguments || word.size() < 2 || word[0] != '-') {
                positional.push_back(word);
            } else if (word == "--") {
                onlyArguments = true;
            } else if (word[1] == '-') {
                const std::string_view name = word.substr(2, word.find('=') - 2);
                const std::optional<Option> option = found(name);
                ok = option && takeValue(option, word, i, argc, argv) && ok;
            } else {
                std::optional<Option> option;
                bool valueTaken = false;
                for (size_t at = 1; at < word.size();) {
                    // A letter is one character, whatever number of bytes it takes.
                    size_t length = 1;
                    while (at + length < word.size() && (uint8_t(word[at + length]) & 0xc0) == 0x80)
                        ++length;
                    option = found(word.substr(at, length));
                    at += length;
                    if (!option) {
                        ok = false;
                        continue;
                    }
                    if (valuesOf(*option)) {
                        if (at < word.size()) {
                            if (word[at] == '=')
                                ++at;
                            valuesOf(*option)->push_back(word.substr(at));
                            valueTaken = true;
                        }
                        break;
                    }
                    if (at < word.size() && word[at] == '=')
                        break;
                }
                // The last letter named: one that takes a value not given yet takes the next word;
                // one that takes none refuses a value after '='.
                if (!valueTaken && !takeValue(option, word, i, argc, argv))
                    ok = false;
            }
        }
        return ok;
    }

    // A wrong value is named before unknown options, the last one given when there are several.
    std::string errorText() const
    {
        if (!valueError.empty())
            return valueError;
        if (unknown.size() == 1)
            return "Unknown option '" + std::string(unknown.front()) + "'.";
        std::string text = "Unknown options: ";
        for (size_t i = 0; i < unknown.size(); ++i)
            text.append(i == 0 ? "" : ", ").append(unknown[i]);
        return text + '.';
    }

private:
    enum class Option { Format, Output, Help };

    std::vector<std::string_view> unknown;
    std::string valueError;

    std::optional<Option> found(std::string_view name)
    {
        if (name == "c")
            return Option::Format;
        if (name == "o")
            return Option::Output;
        if (name == "h" || name == "help") {
            help = true;
            return Option::Help;
        }
        unknown.push_back(name);
        return std::nullopt;
    }

    // Where the option's values go; null for one that takes none.
    std::vector<std::string_view> *valuesOf(Option option)
    {
        switch (option) {
        case Option::Format:
            return &formats;
        case Option::Output:
            return &outputs;
        case Option::Help:
            break;
        }
        return nullptr;
    }

    // The value of `option` named in argv[i]: after its '=', or the next word (i moves on).
    bool takeValue(std::optional<Option> option, std::string_view word, int &i, int argc,
                   char *const argv[])
    {
        if (!option)
            return true;
        const size_t assign = word.find('=');
        if (std::vector<std::string_view> *values = valuesOf(*option)) {
            if (assign != std::string_view::npos) {
                values->push_back(word.substr(assign + 1));
            } else if (i + 1 < argc) {
                values->push_back(argv[++i]);
            } else {
                valueError = "Missing value after '" + std::string(word) + "'.";
                return false;
            }
        } else if (assign != std::string_view::npos) {
            valueError = "Unexpected value after '" + std::string(word.substr(0, assign)) + "'.";
            return false;
        }
        return true;
    }
};

// `path` with empty and "." parts dropped and "name/.." folded away, as written rather than as
// resolved on disk (a symbolic link in the path does not change which folder is meant); a ".."
// with nothing before it to fold stays.
std::string cleanPath(std::string_view path)
{
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else
            parts.push_back(part);
    }
    std::string clean = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i)
        clean.append(i == 0 ? "" : "/").append(parts[i]);
    return clean.empty() ? "." : clean;
}

void printHelp(const char *program)
{
    std::string text = "Usage: ";
    text.append(program).append(
        " [options] NAME.iconset\n"
        "Writes an icns file from an icon-set folder.\n"
        "\n"
        "Options:\n"
        "  -c <format>  Output format (only icns).\n"
        "  -o <output>  Output file (default: the folder's path with .icns for\n"
        "               .iconset).\n"
        "  -h, --help   Shows this help.\n"
        "\n"
        "Arguments:\n"
        "  NAME.iconset Folder holding icon_16x16.png ... icon_512x512@2x.png.\n");
    std::fwrite(text.data(), 1, text.size(), stdout);
}

struct Options {
    std::string iconset;
    std::string output;
};

// Parses the command line; returns an exit code when the run ends here (help or bad usage).
std::optional<int> parseArguments(int argc, char *const argv[], Options &options)
{
    CommandLine line;
    if (!line.parse(argc, argv))
        return usageError(line.errorText());
    if (line.help) {
        printHelp(argv[0]);
        return ExitSuccess;
    }

    if (line.formats.empty())
        return usageError("missing -c icns");
    if (line.formats.size() > 1 || line.formats.front() != "icns")
        return usageError("only one -c, and only -c icns, is supported");

    if (line.outputs.size() > 1 || (line.outputs.size() == 1 && line.outputs.front().empty()))
        return usageError("-o takes one non-empty output path");

    if (line.positional.empty())
        return usageError("no icon-set folder given");
    if (line.positional.size() > 1)
        return usageError("more than one argument after the options");

    // A trailing slash (from shell completion) names the same folder.
    const std::string iconset = cleanPath(line.positional.front());
    constexpr std::string_view suffix = ".iconset";
    const std::string_view folderName = std::string_view(iconset).substr(iconset.rfind('/') + 1);
    if (!folderName.ends_with(suffix) || folderName.size() == suffix.size())
        return usageError(std::string(line.positional.front()) +
                          ": the folder must be named NAME.iconset");

    options.iconset = iconset;
    options.output = line.outputs.empty()
        ? iconset.substr(0, iconset.size() - suffix.size()) + ".icns"
        : std::string(line.outputs.front());
    return std::nullopt;
}

// 0, or the errno of the write that failed.
int writeAll(int fd, const unsigned char *data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n > 0)
            done += size_t(n);
        else if (n == 0)
            return ENOSPC;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

// The icns file (its 8-byte header, then each chunk) at `path`: written to a temporary file
// beside it, synced, and renamed into place, every step checked (a full disk shows in a write
// or the sync, never as a short file), so a failed run never leaves a partial file and an
// existing one is replaced only by a complete one. 0, or the errno of the step that failed.
int writeReplacing(const std::string &path, const unsigned char (&header)[8],
                   const std::array<Chunk, kSlots.size()> &chunks)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, header, sizeof header);
    for (const Chunk &chunk : chunks) {
        if (error == 0 && chunk.buffer)
            error = writeAll(fd, chunk.buffer.get(), Chunk::kHeaderBytes + chunk.pngBytes);
    }
    // The permissions a new file gets (mkostemp's are the owner's only).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (error == 0 && ::fchmod(fd, 0666 & ~mask) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.c_str());
    return error;
}

int run(const Options &options)
{
    struct stat folder {};
    if (::stat(options.iconset.c_str(), &folder) != 0) {
        printError(options.iconset + ": no such folder");
        return ExitFailure;
    }
    if (!S_ISDIR(folder.st_mode)) {
        printError(options.iconset + ": not a folder");
        return ExitFailure;
    }

    // Every file is checked before anything is written, and every problem is reported.
    std::array<Chunk, kSlots.size()> chunks;
    bool failed = false;
    bool any = false;
    for (size_t i = 0; i < kSlots.size(); ++i) {
        const std::string path = options.iconset + '/' + kSlots[i].fileName;
        std::string error;
        switch (readSlotFile(path, chunks[i], error)) {
        case ReadStatus::Absent:
            continue;
        case ReadStatus::Failed:
            break;
        case ReadStatus::Read:
            error = checkPng(chunks[i].png(), chunks[i].pngBytes, kSlots[i].pixels);
            break;
        }
        if (!error.empty()) {
            printError(path + ": " + error);
            failed = true;
        }
        any = true;
    }
    if (failed)
        return ExitFailure;
    if (!any) {
        printError(options.iconset + ": no icon images (icon_16x16.png ... icon_512x512@2x.png)");
        return ExitFailure;
    }

    // At most ten chunks of at most 16 MiB each: the total fits the 32-bit length fields.
    size_t total = 8;
    for (size_t i = 0; i < kSlots.size(); ++i) {
        Chunk &chunk = chunks[i];
        if (!chunk.buffer)
            continue;
        std::memcpy(chunk.buffer.get(), kSlots[i].osType, 4);
        writeBigEndian32(chunk.buffer.get() + 4, uint32_t(Chunk::kHeaderBytes + chunk.pngBytes));
        total += Chunk::kHeaderBytes + chunk.pngBytes;
    }
    unsigned char header[8] = {'i', 'c', 'n', 's'};
    writeBigEndian32(header + 4, uint32_t(total));

    if (const int error = writeReplacing(options.output, header, chunks); error != 0) {
        printError(options.output + ": cannot write: " + systemError(error));
        return ExitFailure;
    }
    return ExitSuccess;
}

} // namespace

int main(int argc, char *argv[])
{
    Options options;
    if (const std::optional<int> done = parseArguments(argc, argv, options))
        return *done;
    return run(options);
}
