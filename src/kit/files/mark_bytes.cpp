// The recovery's reading, comparing and writing a piece at a time (see
// mark_bytes.h).
#include "kit/files/mark_bytes.h"

#include <cerrno>
#include <sys/types.h>

#include "kit/files/file_calls.h"

namespace kit::marks {
namespace {

using file_calls::os;

// All `size` bytes at `offset` through pread or pwrite; false when a call
// moves none.
template <class Call, class Bytes>
bool wholeAt(Call call, int fd, Bytes* data, std::size_t size, long long offset) {
    // A call may move fewer bytes than asked, so each round goes on from `done`; an interrupted
    // one repeats at the same place. A read that meets the end of the file early gets 0 and fails.
    // Size 0 succeeds without a call.
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = call(fd, data + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool readAt(int fd, long long offset, char* data, std::size_t size) {
    return wholeAt([](int f, char* d, std::size_t n, off_t at) { return os().pread(f, d, n, at); }, fd, data, size,
                   offset);
}

bool writeAt(int fd, long long offset, std::string_view bytes) {
    return wholeAt([](int f, const char* d, std::size_t n, off_t at) { return os().pwrite(f, d, n, at); }, fd,
                   bytes.data(), bytes.size(), offset);
}

long long lastLineEnd(int fd, long long at, long long size, Pieces& pieces) {
    for (long long end = size; end > 0;) {
        // Pieces are taken from the back, so the first hit is the last line end. For size kPiece +
        // 10 the first read covers 10 up to the end, the second 0 to 10; a hit at index 5 of the
        // first is answered as 15.
        const long long start = std::max(end - static_cast<long long>(kPiece), 0LL);
        const std::size_t n = static_cast<std::size_t>(end - start);
        if (!readAt(fd, at + start, pieces.a.get(), n)) return kUnread;
        const auto found = std::string_view(pieces.a.get(), n).rfind('\n');
        if (found != std::string_view::npos) return start + static_cast<long long>(found);
        end = start;
    }
    return -1;
}

long long sharedBytes(int fa, long long a, int fb, long long b, long long size, Pieces& pieces) {
    long long same = 0;
    bool differed = false;
    const bool read = eachPiece(fa, a, size, pieces.a.get(), [&](std::string_view x, long long at) {
        if (!readAt(fb, b + at, pieces.b.get(), x.size())) return false;
        const auto parted = std::mismatch(x.begin(), x.end(), pieces.b.get());
        same = at + (parted.first - x.begin());
        differed = parted.first != x.end();
        return !differed;
    });
    // The callback also stops eachPiece at a difference, so a false `read` means failure only when
    // `differed` is unset.
    return read || differed ? same : -1;
}

long long startOfParted(const Mark& mark, long long at, long long start, long long c, Pieces& pieces) {
    const long long lineEnd = lastLineEnd(mark.fd, at + start, c - start, pieces);
    if (lineEnd == kUnread) return kUnread;
    if (lineEnd < 0) return start;
    const long long page = file_calls::kPageSize;
    const long long lineStart = start + lineEnd + 1;
    // Rounds up in file offsets, then back to an offset from `before`. With before 1000, start 0
    // and the last shared line end at 2999, the line starts at 3000, file offset 4000, which
    // rounds up to 4096 and gives 3096. With c 5000 that is the answer; with c 3050 it lies past
    // the shared bytes, so start is.
    const long long boundary = (mark.before + lineStart + page - 1) / page * page - mark.before;
    return boundary <= c ? boundary : start;
}

}  // namespace kit::marks
