// For tests and benchmarks only: what the real player (SystemSound) has
// done so far, and the hooks through which a test plants a fault in it or
// has its thread look at a clock the test moved.
#pragma once

#include <QString>
#include <functional>

#include "kit/sound.h"
#include "sim/worker_threads.h"

namespace kit {

struct SoundCounts {
    qint64 posted = 0;          // calls queued to the event loop
    qint64 handedOut = 0;       // sounds handed to the player's thread
    qint64 takenUpTo = 0;       // the last one it acted on, by its number in that count
                                // (those handed meanwhile are passed over)
    QString lastHandedOut;      // the last one's file name ("beep" for the beep)
    qint64 opens = 0;           // openings of the output begun
    qint64 opensOnGuiThread = 0;  // ... of them on the thread that made the player
    qint64 opened = 0;          // outputs that came to play
    qint64 started = 0;         // sounds handed to the server
    qint64 stale = 0;           // sounds let go unheard: the output came too late for them
    qint64 closed = 0;          // outputs closed after their quiet time
    qint64 failed = 0;          // openings refused and outputs lost
    qint64 noMemory = 0;        // sounds let go for want of memory to take them up
    qint64 refusedStarts = 0;   // starts of the player's thread the system refused
    qint64 wakesAnswered = 0;   // the last wake() the thread has looked at the clock after
    bool outputOpen = false;    // an output is open now
    bool running = false;       // the player's thread runs
    bool ended = false;         // let go with the application
};

class SoundProbe {
public:
    static SoundCounts counts(const SystemSound& player);
    // How the player's thread is started (tests give one that refuses); set
    // before the first sound is handed out.
    static void setThreadStarter(SystemSound& player, vp::sim::ThreadStarter start);
    // Told on the player's thread as it takes up a sound (the path of its
    // file, empty for the beep), before it reads it; may throw
    // std::bad_alloc to stand for no memory there.
    using TakeUpWatch = std::function<void(const QString& path)>;
    static void setTakeUpWatch(SystemSound& player, TakeUpWatch watch);
    // Has the player's thread look at the kit's clock again, as after any
    // event; returns the wake's number, which counts' wakesAnswered reaches
    // once it has (a test that moved the fake clock waits for that).
    static qint64 wake(SystemSound& player);
};

}  // namespace kit
