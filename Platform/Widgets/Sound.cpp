#include "Sound.h"

namespace platform {

std::unique_ptr<Sound> Sound::named(const QString &name)
{
    Q_UNUSED(name);
    return nullptr;
}

Sound::Sound(const QString &name) : m_name(name) {}
Sound::~Sound() = default;
QString Sound::name() const { return m_name; }
bool Sound::play() { return false; }
void Sound::stop() {}
bool Sound::isPlaying() const { return false; }

} // namespace platform
