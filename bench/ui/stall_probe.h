// How long the GUI thread went without handling an event: the longest gap
// between the ticks of a 1 ms timer, from construction (or start()) on.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { note(); });
        start();
    }
    void start() {
        clock_.start();
        last_ = longest_ = longestAt_ = 0;
        timer_.start();
    }
    // The longest gap, up to now.
    double longestMs() {
        note();
        return static_cast<double>(longest_) / 1e6;
    }
    // When the longest gap began, in seconds from the start.
    double longestAtS() const { return static_cast<double>(longestAt_) / 1e9; }

private:
    void note() {
        const qint64 now = clock_.nsecsElapsed();
        if (now - last_ > longest_) {
            longest_ = now - last_;
            longestAt_ = last_;
        }
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0, longestAt_ = 0;
};
