// Sound: one channel for the whole program (a new sound cuts the one
// playing), WAV files from the asset folder, and a beep.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "kit/replaceable.h"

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
// which cuts the sound playing and starts it. That thread alone talks to the
// sound server: it opens the output when a sound comes, closes it after a
// short silence, never starts a server, and when no server answers stays
// silent and tries again later, ever less often. The six WAVs are read once
// each, at first use; the beep is a short tone made here.
//
// Made while an application object exists; it ends with that application
// (when it is about to quit, or as it goes without an event loop) and plays
// nothing from then on. Without an application object it plays nothing.
class SystemSound : public SoundPlayer {
public:
    SystemSound();
    ~SystemSound() override;
    SystemSound(const SystemSound&) = delete;
    SystemSound& operator=(const SystemSound&) = delete;

    void play(const QString& fileName) override;
    void beep() override;

    // What the player has done so far, for tests and benchmarks.
    struct Counts {
        qint64 posted = 0;        // calls queued to the event loop
        qint64 handedOut = 0;     // sounds handed to the player's thread
        qint64 takenUpTo = 0;     // the last one it acted on, by its number in that count
                                  // (those handed meanwhile are passed over)
        QString lastHandedOut;    // the last one's file name ("beep" for the beep)
        qint64 opens = 0;         // openings of the output begun
        qint64 opensOnGuiThread = 0;  // ... of them on the thread that made the player
        qint64 opened = 0;        // outputs that came to play
        qint64 closed = 0;        // outputs closed after a silence
        qint64 failed = 0;        // openings refused and outputs lost
        bool outputOpen = false;  // an output plays now
        bool running = false;     // the player's thread runs
        bool ended = false;       // let go with the application
    };
    Counts counts() const;

private:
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

// What the real player plays: 16-bit mono samples at kSoundRate. A WAV
// (PCM of 8 to 32 bits, or 32-bit float, any rate and number of channels)
// is mixed down to one channel and brought to that rate; bytes that are no
// such WAV give no samples.
inline constexpr int kSoundRate = 44100;
std::vector<qint16> wavSamples(const QByteArray& wav);
// The beep: a short tone (880 Hz, 120 ms) faded in and out.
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
