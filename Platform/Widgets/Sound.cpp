#include "Sound.h"

#include "Resources.h"

#include <QAudioDevice>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

Q_LOGGING_CATEGORY(lcSound, "tandrel.platform.sound")

namespace platform {

namespace {

// The sounds are files of the main bundle, named by the caller; a name is a plain word, so no
// name can reach outside the sounds folder.
constexpr qsizetype kMaximumNameLength = 64;

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaximumNameLength)
        return false;
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return false;
    }
    return true;
}

QString soundResource(const QString &name)
{
    return QStringLiteral("Sounds/") + name + QStringLiteral(".wav");
}

} // namespace

std::unique_ptr<Sound> Sound::named(const QString &name)
{
    if (!isPlainName(name) || !resourceExists(kMainBundlePrefix, soundResource(name)))
        return nullptr;
    return std::unique_ptr<Sound>(new Sound(name));
}

Sound::Sound(const QString &name) : m_name(name) {}

Sound::~Sound()
{
    if (m_effect)
        m_effect->stop();
}

QString Sound::name() const { return m_name; }

bool Sound::play()
{
    // Without an output the effect would only go into its error state; machines without sound
    // (servers, the test sandbox) simply stay silent.
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        qCDebug(lcSound) << "no audio output; not playing" << m_name;
        return false;
    }
    if (!m_effect) {
        m_effect = new QSoundEffect(this);
        // QSoundEffect reads only URLs; "qrc:" reaches the compiled-in resources.
        const QString path = resourcePath(kMainBundlePrefix, soundResource(m_name));
        m_effect->setSource(QUrl(QStringLiteral("qrc") + path));
    }
    if (m_effect->status() == QSoundEffect::Error)
        return false;
    m_effect->stop();
    m_effect->play(); // starts once loaded when the file is still loading
    return true;
}

void Sound::stop()
{
    if (m_effect)
        m_effect->stop();
}

bool Sound::isPlaying() const { return m_effect && m_effect->isPlaying(); }

} // namespace platform
