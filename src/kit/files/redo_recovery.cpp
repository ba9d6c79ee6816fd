// The recovery of a killed save from its redo mark: writing a redo mark,
// putting its bytes back, and cases R1-R8 of undo_mark.h.
#include "kit/files/recovery.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

#include "kit/files/file_calls.h"
#include "kit/files/file_steps.h"

namespace kit::marks {
namespace {

using file_calls::kPageSize;
using file_calls::os;

// The redo mark `redo` written at path: first the file's `size` bytes at
// `copied` go into it at `at` (what it held from there on was never counted
// by a header), synced, then the header that counts them, synced. A kill
// between leaves the mark as it was. Runs of zero bytes (a hole) are left as
// holes.
enum class Redo { Written, NotOurs, Failed };  // NotOurs: this user may not write the mark
Redo writeRedo(const std::string& path, const Mark& redo, int fd, long long copied, long long size, long long at,
               Pieces& pieces) {
    const int out = os().open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (out < 0) return errno == EACCES || errno == EPERM || errno == EROFS ? Redo::NotOurs : Redo::Failed;
    struct stat held {}, now {};
    bool made = os().fstat(out, &now) == 0 && os().fstat(redo.fd, &held) == 0 && now.st_ino == held.st_ino &&
                now.st_dev == held.st_dev && os().ftruncate(out, static_cast<off_t>(at)) == 0 &&
                eachPiece(fd, copied, size, pieces.a.get(),
                          [&](std::string_view bytes, long long offset) {
                              const bool zeros = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
                              return zeros || writeAt(out, at + offset, bytes);
                          }) &&
                os().ftruncate(out, static_cast<off_t>(at + size)) == 0 && os().fsync(out) == 0 &&
                writeAt(out, 0, headerOf(redo)) && os().fsync(out) == 0;
    os().close(out);
    return made ? Redo::Written : Redo::Failed;
}

// The mark's `length` bytes at `from` written at the file's end, `at`,
// synced; the pieces end at page boundaries of the file, so that a kill
// between two leaves the file where a kill can end a write. A piece that
// cannot be written whole (a full disk may take part of it) is cut off
// again, for the same reason.
Outcome writeBack(int fd, const Mark& mark, long long from, long long length, long long at, Pieces& pieces) {
    long long pieceStart = at;
    const bool written = eachPiece(
        mark.fd, from, length, pieces.b.get(),
        [&](std::string_view bytes, long long offset) {
            pieceStart = at + offset;
            return file_calls::writeAllTo(fd, bytes.data(), bytes.size());
        },
        at);
    if (!written) {
        file_calls::cutBackTo(fd, pieceStart);
        return Outcome::CutFailed;
    }
    return os().fsync(fd) == 0 ? Outcome::Changed : Outcome::SyncFailed;
}

// Puts the redo through: the file cut back to `before` and K written after
// it again.
Outcome putBack(int fd, const Mark& redo, Pieces& pieces) {
    if (!file_calls::cutBackTo(fd, redo.before)) return Outcome::CutFailed;
    return writeBack(fd, redo, redo.from, redo.length, redo.before, pieces);
}

// R1: K written after the file's end, its unended last line ended first as
// an append ends it; on a failure the file is cut back to its size.
Outcome appendBack(int fd, const Mark& mark, long long size, Pieces& pieces) {
    char last = '\n';
    if (size > 0 && !readAt(fd, size - 1, &last, 1)) return Outcome::CutFailed;
    const std::string_view ending = file_calls::lineEndAfter(last);
    if (!file_calls::writeAllTo(fd, ending.data(), ending.size())) {
        file_calls::cutBackTo(fd, size);
        return Outcome::CutFailed;
    }
    const Outcome done = writeBack(fd, mark, mark.from, mark.length, size + static_cast<long long>(ending.size()), pieces);
    if (done == Outcome::CutFailed) file_calls::cutBackTo(fd, size);
    return done;
}

}  // namespace

Outcome redoFrom(const std::string& path, const Mark& mark, long long before, long long keptFrom, long long size,
                 long long putFrom, long long putLength, Pieces& pieces, int fd) {
    Mark redo;
    redo.kind = Kind::Redo;
    redo.before = before;
    redo.end = size;
    redo.device = mark.device;
    redo.inode = mark.inode;
    redo.from = putFrom;
    redo.length = putLength + (size - keptFrom);
    redo.fd = os().dup(mark.fd);
    const long long at = putFrom + putLength;
    // Any failure but an undo mark this user may not write leaves the mark as
    // it was for a later save, and this one fails: a redo mark alone may hold
    // bytes to put back, and an undo mark still tells which bytes are the
    // killed save's.
    if (redo.fd < 0) return Outcome::CutFailed;
    const Redo written = writeRedo(path, redo, fd, keptFrom, size - keptFrom, at, pieces);
    if (written == Redo::NotOurs && mark.kind == Kind::Undo) return Outcome::Kept;
    if (written != Redo::Written) return Outcome::CutFailed;
    return putBack(fd, redo, pieces);
}

Outcome honourRedo(const std::string& path, int fd, long long size, const Mark& mark, Pieces& pieces) {
    // R1: the file ends before the cut.
    if (mark.before > size) return appendBack(fd, mark, size, pieces);
    // What the file held from `before` when the redo began: the killed save's
    // part it drops, then K (from `skipped` bytes into it on).
    const long long dropped = std::max(mark.dropped(), 0LL), skipped = std::max(-mark.dropped(), 0LL);
    const long long kHeader = static_cast<long long>(kHeaderSize);
    // Whether the file's first n bytes from `before` are those it held there
    // when the redo began (Held::Unread when either cannot be read).
    enum class Held { Yes, No, Unread };
    const auto heldThen = [&](long long n) {
        const long long a = std::min(n, dropped);
        const long long first = sharedBytes(fd, mark.before, mark.fd, kHeader, a, pieces);
        if (first < 0) return Held::Unread;
        if (first != a) return Held::No;
        const long long rest = sharedBytes(fd, mark.before + a, mark.fd, mark.from + skipped, n - a, pieces);
        return rest < 0 ? Held::Unread : rest == n - a ? Held::Yes : Held::No;
    };
    // R2: not cut yet; the bytes added past `end` since join K.
    const Held notCut = size >= mark.end ? heldThen(mark.end - mark.before) : Held::No;
    if (notCut == Held::Unread) return Outcome::CutFailed;
    if (notCut == Held::Yes) {
        if (size == mark.end) return putBack(fd, mark, pieces);
        return redoFrom(path, mark, mark.before, mark.end, size, mark.from, mark.length, pieces, fd);
    }
    // Where a kill leaves the file, n bytes from `before`, once the redo has
    // cut it: nothing put back yet, K put back up to a page boundary of the
    // file, or all of K.
    const auto killCanEnd = [&](long long n) {
        return n == 0 || n == mark.length || (mark.before + n) % kPageSize == 0;
    };
    const long long r = size - mark.before;
    // R3: not cut, shorter than then, ending where no kill can.
    if (size < mark.end && !killCanEnd(r)) {
        const Held shorter = heldThen(r);
        if (shorter == Held::Unread) return Outcome::CutFailed;
        if (shorter == Held::Yes) return putBack(fd, mark, pieces);
    }
    // Cut: the file holds from `before` what was put back before the kill,
    // then what was added since.
    const long long c = sharedBytes(fd, mark.before, mark.fd, mark.from, std::min(r, mark.length), pieces);
    if (c < 0) return Outcome::CutFailed;
    // R4: all of K there.
    if (c == mark.length) return Outcome::Kept;
    if (c == r) {
        // R5-R7: a part of K, nothing after it.
        char last = 0;
        if (!killCanEnd(r) && !readAt(fd, size - 1, &last, 1)) return Outcome::CutFailed;
        if (last == '\n') return redoFrom(path, mark, mark.before, mark.before, size, mark.from, mark.length, pieces, fd);
        return writeBack(fd, mark, mark.from + r, mark.length - r, size, pieces);
    }
    // R8: R parts from K.
    const long long put = startOfParted(mark, mark.from, 0, c, pieces);
    if (put == kUnread) return Outcome::CutFailed;
    return redoFrom(path, mark, mark.before + put, mark.before + put, size, mark.from + put, mark.length - put, pieces,
                    fd);
}

}  // namespace kit::marks
