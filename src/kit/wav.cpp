#include "kit/wav.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace kit {

namespace {

quint32 le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (quint32(u[3]) << 24);
}
quint16 le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<quint16>(u[0] | (u[1] << 8));
}

// What the header tells: the samples' form and where they lie.
struct WavForm {
    int channels = 0, bits = 0;
    bool isFloat = false;
    quint32 rate = 0;
    qint64 dataAt = 0;     // from the start of the WAV
    qint64 dataBytes = 0;  // as many as the file holds, whole frames
    int frameBytes() const { return channels * bits / 8; }
    qint64 frames() const { return dataBytes / frameBytes(); }
};

// Walks the chunks' headers, reading none of their bodies but the format's;
// none for what is no WAV the reader takes.
std::optional<WavForm> readForm(QIODevice& in) {
    const qint64 start = in.pos();
    const qint64 size = in.size() - start;
    char head[12];
    if (size < 12 || in.read(head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return std::nullopt;
    int format = 0;
    WavForm form;
    bool haveData = false;
    for (qint64 at = 12; at + 8 <= size;) {
        char chunk[8];
        if (!in.seek(start + at) || in.read(chunk, 8) != 8) return std::nullopt;
        const quint32 length = le32(chunk + 4);
        const qint64 body = at + 8;
        const qint64 inFile = std::min<qint64>(length, size - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && inFile >= 16) {
            char fmt[26] = {};
            const qint64 want = std::min<qint64>(inFile, sizeof fmt);
            if (in.read(fmt, want) != want) return std::nullopt;
            format = le16(fmt);
            form.channels = le16(fmt + 2);
            form.rate = le32(fmt + 4);
            form.bits = le16(fmt + 14);
            if (format == 0xFFFE && want >= 26) format = le16(fmt + 24);  // the extensible form's sub-format
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            form.dataAt = body;
            form.dataBytes = inFile;
            haveData = true;
        }
        at = body + length + (length & 1);
    }
    form.isFloat = format == 3 && form.bits == 32;
    const bool isInt = format == 1 && (form.bits == 8 || form.bits == 16 || form.bits == 24 || form.bits == 32);
    if (!haveData || form.channels < 1 || form.rate < 1000 || form.rate > 384000 || !(form.isFloat || isInt))
        return std::nullopt;
    form.dataAt += start;
    form.dataBytes -= form.dataBytes % form.frameBytes();
    return form;
}

// One channel's sample of a frame on the 16-bit scale.
double sampleAt(const char* p, const WavForm& f) {
    if (f.isFloat) {
        float v;
        std::memcpy(&v, p, sizeof v);
        return std::isfinite(v) ? std::clamp(static_cast<double>(v), -1.0, 1.0) * 32767.0 : 0.0;
    }
    switch (f.bits) {
    case 8: return (static_cast<unsigned char>(p[0]) - 128) * 256.0;
    case 16: return static_cast<qint16>(le16(p));
    case 24: {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        const auto top = static_cast<qint32>((quint32(u[0]) << 8) | (quint32(u[1]) << 16) | (quint32(u[2]) << 24));
        return top / 65536.0;
    }
    default: return static_cast<qint32>(le32(p)) / 65536.0;
    }
}

qint16 toSample(double v) { return static_cast<qint16>(std::clamp<long>(std::lround(v), -32768, 32767)); }

// The frames of the data chunk, each mixed down to one value, read a piece
// at a time.
class FrameReader {
public:
    FrameReader(QIODevice& in, const WavForm& form) : in_(in), form_(form), left_(form.frames()) {}
    // The next frame's value; false past the last or when reading fails.
    bool next(double& value) {
        if (at_ == piece_.size()) {
            const qint64 frames = std::min<qint64>(left_, kPieceFrames);
            if (frames <= 0) return false;
            piece_.resize(static_cast<qsizetype>(frames * form_.frameBytes()));
            if (in_.read(piece_.data(), piece_.size()) != piece_.size()) return false;
            left_ -= frames;
            at_ = 0;
        }
        const int step = form_.bits / 8;
        double sum = 0;
        for (int c = 0; c < form_.channels; ++c) sum += sampleAt(piece_.constData() + at_ + c * step, form_);
        at_ += form_.frameBytes();
        value = sum / form_.channels;
        return true;
    }

private:
    static constexpr qint64 kPieceFrames = 4096;
    QIODevice& in_;
    const WavForm form_;
    qint64 left_;
    QByteArray piece_;
    qsizetype at_ = 0;
};

}  // namespace

std::vector<qint16> readWav(QIODevice& in) {
    if (in.size() - in.pos() > kLargestSoundFileBytes) return {};
    const std::optional<WavForm> form = readForm(in);
    if (!form || form->frames() * 1000 > kLongestSoundMs * form->rate || !in.seek(form->dataAt)) return {};
    FrameReader frames(in, *form);
    std::vector<qint16> out;
    double value = 0;
    if (form->rate == static_cast<quint32>(kSoundRate)) {
        out.reserve(static_cast<size_t>(form->frames()));
        while (frames.next(value)) out.push_back(toSample(value));
        return out;
    }
    // Another rate: read between the frames, in a straight line.
    const double step = static_cast<double>(form->rate) / kSoundRate;
    const auto count = static_cast<size_t>(form->frames() * kSoundRate / form->rate);
    out.reserve(count);
    double cur = 0, next = 0;
    if (!frames.next(cur)) return {};
    if (!frames.next(next)) next = cur;
    qint64 curAt = 0;  // the frame held in cur; next holds the one after it (the last one again at the end)
    for (size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto loAt = static_cast<qint64>(at);
        for (; curAt < loAt; ++curAt) {
            cur = next;
            if (!frames.next(next)) next = cur;
        }
        const double frac = at - static_cast<double>(loAt);
        out.push_back(toSample(cur * (1 - frac) + next * frac));
    }
    return out;
}

std::vector<qint16> wavSamples(const QByteArray& wav) {
    QBuffer buffer;
    buffer.setData(wav);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    return readWav(buffer);
}

std::vector<qint16> wavFileSamples(const QString& path) {
    if (!QFileInfo(path).isFile()) return {};  // never a pipe, which would hold the open
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};  // reads no further than asked
    return readWav(file);
}

}  // namespace kit
