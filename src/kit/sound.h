// Sound: one channel for the whole program (a new sound cuts the one
// playing), WAV files from the asset folder, and the system beep.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "kit/replaceable.h"

namespace kit {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays a WAV of the asset folder by file name ("Bigcoin.wav"); a
    // missing file gives the system beep.
    virtual void play(const QString& fileName) = 0;
    virtual void beep() = 0;
};

SoundPlayer& sound();
std::unique_ptr<SoundPlayer> setSound(std::unique_ptr<SoundPlayer> s);
// The real player (QSoundEffect), whatever the platform; what sound() makes
// unless the platform is headless. Its effects belong to the application
// object and go before it does; from then on it plays nothing.
std::unique_ptr<SoundPlayer> makeSystemSound();

// Plays nothing; records what would have sounded ("beep" for the beep).
class SilentSound : public SoundPlayer {
public:
    void play(const QString& fileName) override { played << fileName; }
    void beep() override { played << QStringLiteral("beep"); }
    QStringList played;
};

using ScopedSilentSound = ScopedStandIn<SoundPlayer, SilentSound, setSound>;

}  // namespace kit
