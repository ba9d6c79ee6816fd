// The WAV reader of the sound player: PCM of 8 to 32 bits, or 32-bit float,
// at any rate and with any number of channels, read into what the player
// plays (16-bit mono samples at kSoundRate). A sound is short: a file larger
// than kLargestSoundFileBytes, or one whose header tells of more than
// kLongestSoundMs, is refused from its size and header alone, before any
// of its samples is read.
#pragma once

#include <QtGlobal>
#include <vector>

class QByteArray;
class QIODevice;
class QString;

namespace kit {

inline constexpr int kSoundRate = 44100;
inline constexpr qint64 kLargestSoundFileBytes = 4 * 1024 * 1024;
inline constexpr qint64 kLongestSoundMs = 5000;

// The sound a WAV holds, mixed down to one channel (the mean of a frame's
// channels) and brought to kSoundRate; 16-bit samples are taken as they are.
// None for bytes that are no such WAV, and for one refused as too large or
// too long. The device is read from where it stands, open for reading; its
// size is what it tells before anything is read (a file's, from the disk).
std::vector<qint16> readWav(QIODevice& in);
std::vector<qint16> wavSamples(const QByteArray& wav);
// A regular file's (none for anything else).
std::vector<qint16> wavFileSamples(const QString& path);

}  // namespace kit
