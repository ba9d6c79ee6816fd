// Sound: one channel for the whole program (a new sound cuts the one
// playing), WAV files from the asset folder, and a beep.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "kit/replaceable.h"
#include "kit/wav.h"

namespace kit {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays a WAV of the asset folder by file name ("Bigcoin.wav"); a
    // missing file gives the beep.
    virtual void play(const QString& fileName) = 0;
    virtual void beep() = 0;
};

SoundPlayer& sound();
std::unique_ptr<SoundPlayer> setSound(std::unique_ptr<SoundPlayer> s);
// The real player (a SystemSound), whatever the platform; what sound() makes
// unless the platform is headless.
std::unique_ptr<SoundPlayer> makeSystemSound();

// The real player. A call to play() or beep() only notes the sound wanted
// (the latest wins) and, when none is noted yet, queues one call to the
// event loop; that call hands the sound wanted to the player's own thread,
// which cuts the sound playing and hands the new one whole to the sound
// server. That thread alone talks to the server: it opens the output when a
// sound comes, closes it after a quiet time, and never starts a server.
// While no server answers it stays silent, keeps the latest sound wanted
// and tries again, ever less often but never more than a second apart; a
// sound that waited for the output longer than half a second is let go
// unheard. Each file is read once, at first use (a file too large or too
// long for a sound gives the beep, as a missing one does); the beep is a
// short tone made here. The thread reads the kit's clock: a test's fake
// clock must outlive the player.
//
// Made while an application object exists; it ends with that application
// (when it is about to quit, or as it goes without an event loop) and plays
// nothing from then on. Without an application object it plays nothing, and
// so it does when its thread cannot be started or has no memory for a sound.
class SystemSound : public SoundPlayer {
public:
    SystemSound();
    ~SystemSound() override;
    SystemSound(const SystemSound&) = delete;
    SystemSound& operator=(const SystemSound&) = delete;

    void play(const QString& fileName) override;
    void beep() override;

private:
    friend class SoundProbe;  // what tests see of it (sound_testing.h)
    class Output;
    void post();
    void handOut();
    void end();
    static void endAll();

    QString wanted_;        // the file wanted, when not the beep
    bool wantBeep_ = false;
    bool pending_ = false;  // a call to handOut() is queued
    qint64 posted_ = 0, handedOut_ = 0;
    QString lastHandedOut_;
    QPointer<QObject> receiver_;  // the queued calls' target; gone once ended
    std::unique_ptr<Output> output_;
};

// The beep: a short tone (880 Hz, 120 ms) faded in and out, 16-bit mono
// samples at kSoundRate (kit/wav.h).
std::vector<qint16> beepSamples();

// Plays nothing; records what would have sounded ("beep" for the beep).
class SilentSound : public SoundPlayer {
public:
    void play(const QString& fileName) override { played << fileName; }
    void beep() override { played << QStringLiteral("beep"); }
    QStringList played;
};

using ScopedSilentSound = ScopedStandIn<SoundPlayer, SilentSound, setSound>;
// The real player for the scope of a test or a benchmark.
using ScopedSystemSound = ScopedStandIn<SoundPlayer, SystemSound, setSound>;

}  // namespace kit
