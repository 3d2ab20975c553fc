// Synthesises the application's own short sounds ("Complete" and the fourteen alert names) as
// 16-bit mono PCM WAV files into the folder given as the only argument. Run by the build; every
// sound is a few tones, chirps or a noise burst under half a second, each one recognisably
// different from the others so that the preferences preview tells them apart.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Triangle, Square, Noise };

// One note: a frequency glide from `from` to `to` Hz over `length` seconds starting at `start`,
// with a short attack and an exponential decay (`decay` is the time constant in seconds).
struct Note {
    double start;
    double length;
    double from;
    double to;
    Wave wave = Wave::Sine;
    double decay = 0.15;
    double gain = 0.6;
    double tremolo = 0.0; // amplitude modulation rate in Hz (0: none)
};

struct SoundRecipe {
    const char *name;
    std::vector<Note> notes;
};

// A small deterministic generator, so the files come out the same on every build.
struct Lcg {
    uint32_t state = 0x2545F491u;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

double oscillator(Wave wave, double phase, Lcg &noise)
{
    const double cycle = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return std::sin(2.0 * kPi * cycle);
    case Wave::Triangle:
        return 4.0 * std::abs(cycle - 0.5) - 1.0;
    case Wave::Square:
        // Softened square: fewer harsh harmonics than a true square.
        return std::tanh(3.0 * std::sin(2.0 * kPi * cycle));
    case Wave::Noise:
        return noise.next();
    }
    return 0.0;
}

std::vector<int16_t> render(const SoundRecipe &recipe)
{
    double end = 0.0;
    for (const Note &n : recipe.notes)
        end = std::max(end, n.start + n.length);
    const int frames = int(std::ceil(end * kRate));
    std::vector<double> mix(size_t(frames), 0.0);
    Lcg noise;
    for (const Note &n : recipe.notes) {
        const int first = int(n.start * kRate);
        const int count = int(n.length * kRate);
        double phase = 0.0;
        double smoothed = 0.0; // one-pole low-pass, used to colour the noise
        for (int i = 0; i < count && first + i < frames; ++i) {
            const double t = double(i) / kRate;
            const double f = n.from + (n.to - n.from) * (t / n.length);
            phase += f / kRate;
            double sample = oscillator(n.wave, phase, noise);
            if (n.wave == Wave::Noise) {
                // The glide sets the cut-off of the low-pass, so a noise note "blows".
                const double alpha = std::min(1.0, 2.0 * kPi * f / kRate);
                smoothed += alpha * (sample - smoothed);
                sample = smoothed * 3.0;
            }
            const double attack = std::min(1.0, t / 0.004);
            const double release = std::min(1.0, (n.length - t) / 0.01);
            double envelope = attack * release * std::exp(-t / n.decay);
            if (n.tremolo > 0.0)
                envelope *= 0.55 + 0.45 * std::sin(2.0 * kPi * n.tremolo * t);
            mix[size_t(first + i)] += n.gain * envelope * sample;
        }
    }
    std::vector<int16_t> pcm(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        pcm[i] = int16_t(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32000.0));
    return pcm;
}

void appendLE(QByteArray &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

QByteArray wavFile(const std::vector<int16_t> &pcm)
{
    const uint32_t dataBytes = uint32_t(pcm.size() * 2);
    QByteArray out;
    out.append("RIFF", 4);
    appendLE(out, 36 + dataBytes, 4);
    out.append("WAVEfmt ", 8);
    appendLE(out, 16, 4);           // fmt chunk size
    appendLE(out, 1, 2);            // PCM
    appendLE(out, 1, 2);            // mono
    appendLE(out, kRate, 4);        // sample rate
    appendLE(out, kRate * 2, 4);    // byte rate
    appendLE(out, 2, 2);            // block align
    appendLE(out, 16, 2);           // bits per sample
    out.append("data", 4);
    appendLE(out, dataBytes, 4);
    for (int16_t s : pcm)
        appendLE(out, uint16_t(s), 2);
    return out;
}

std::vector<SoundRecipe> sounds()
{
    using W = Wave;
    return {
        // The export chime: a rising fifth.
        {"Complete", {{0.00, 0.18, 1046.5, 1046.5, W::Sine, 0.12, 0.45},
                      {0.10, 0.34, 1568.0, 1568.0, W::Sine, 0.16, 0.45}}},
        {"Basso", {{0.00, 0.40, 98.0, 92.0, W::Square, 0.20, 0.7}}},
        {"Blow", {{0.00, 0.42, 900.0, 400.0, W::Noise, 0.25, 0.9}}},
        {"Bottle", {{0.00, 0.30, 520.0, 600.0, W::Sine, 0.10, 0.7}}},
        {"Frog", {{0.00, 0.12, 240.0, 180.0, W::Square, 0.08, 0.5, 40.0},
                  {0.16, 0.14, 260.0, 190.0, W::Square, 0.08, 0.5, 40.0}}},
        {"Funk", {{0.00, 0.30, 440.0, 220.0, W::Square, 0.15, 0.5}}},
        {"Glass", {{0.00, 0.45, 1760.0, 1760.0, W::Sine, 0.18, 0.45},
                   {0.00, 0.45, 2640.0, 2640.0, W::Sine, 0.10, 0.25}}},
        {"Hero", {{0.00, 0.12, 523.3, 523.3, W::Triangle, 0.10, 0.5},
                  {0.10, 0.12, 659.3, 659.3, W::Triangle, 0.10, 0.5},
                  {0.20, 0.26, 784.0, 784.0, W::Triangle, 0.15, 0.5}}},
        {"Morse", {{0.00, 0.06, 800.0, 800.0, W::Sine, 1.0, 0.5},
                   {0.11, 0.06, 800.0, 800.0, W::Sine, 1.0, 0.5},
                   {0.22, 0.16, 800.0, 800.0, W::Sine, 1.0, 0.5}}},
        {"Ping", {{0.00, 0.45, 1318.5, 1318.5, W::Sine, 0.14, 0.6}}},
        {"Pop", {{0.00, 0.07, 900.0, 250.0, W::Sine, 0.03, 0.8}}},
        {"Purr", {{0.00, 0.45, 180.0, 170.0, W::Triangle, 0.40, 0.6, 28.0}}},
        {"Sosumi", {{0.00, 0.14, 1318.5, 1318.5, W::Triangle, 0.12, 0.5},
                    {0.14, 0.26, 1046.5, 1046.5, W::Triangle, 0.14, 0.5}}},
        {"Submarine", {{0.00, 0.48, 460.0, 440.0, W::Sine, 0.30, 0.6, 6.0}}},
        {"Tink", {{0.00, 0.10, 3100.0, 3100.0, W::Sine, 0.03, 0.5}}},
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound-files OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()))
        return 1;
    for (const SoundRecipe &recipe : sounds()) {
        const QString path = folder.filePath(QLatin1String(recipe.name) + QLatin1String(".wav"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(wavFile(render(recipe))) < 0 || !file.flush()) {
            std::fprintf(stderr, "sound-files: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
