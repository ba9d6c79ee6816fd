// The recovery of a killed save from its undo mark: cases U1-U6 of
// undo_mark.h.
#include "kit/files/recovery.h"

#include "kit/files/file_calls.h"
#include "kit/files/file_steps.h"

namespace kit::marks {
namespace {

using file_calls::kPageSize;

// Where the bytes added since the killed save start in R (the file's bytes
// from `before` on), or R's length when none were added; 0 when nothing of
// the killed save is there; -1 when R holds the whole of the journal J
// (nothing to cut); kUnread when the mark cannot be read. c: how many bytes R
// and J share from the start, r: R's length.
long long startOfAdded(long long c, long long r, const Mark& mark, Pieces& pieces) {
    // U2: the whole journal landed, and no more writes were to follow (the
    // end noted lies past the journal while they are).
    if (c == mark.length) return mark.end > mark.before + mark.length ? c : -1;
    // U3: R parts from J at or before the last write's start.
    if (c <= mark.from) return c;
    // U4: R parts from J inside the last write: told by the lines they share.
    if (c < r) return startOfParted(mark, static_cast<long long>(kHeaderSize), mark.from, c, pieces);
    // U5: R ends inside the last write at a page boundary: all of it the save's.
    if ((mark.before + c) % kPageSize == 0) return c;
    // U6: R ends inside the last write elsewhere: the bytes from that write's
    // start may be another program's beginning as the save's did.
    return mark.from;
}

}  // namespace

Outcome honourUndo(const std::string& path, int fd, long long size, const Mark& mark, Pieces& pieces) {
    // U1: the file ends before the killed save's last write (its earlier
    // writes all landed): cut by another program, not what the mark tells of.
    if (mark.before > size || mark.from > size - mark.before) return Outcome::Kept;
    const long long r = size - mark.before;  // R's length
    // Only as much of R as the journal holds is read to tell what is there:
    // the file may have grown far beyond it since.
    const long long c = sharedBytes(fd, mark.before, mark.fd, static_cast<long long>(kHeaderSize),
                                    std::min(r, mark.length), pieces);
    if (c < 0) return Outcome::CutFailed;
    const long long added = startOfAdded(c, r, mark, pieces);
    if (added == kUnread) return Outcome::CutFailed;
    if (added <= 0) return Outcome::Kept;
    if (added == r) {
        // Only the killed save's bytes: cut back to the bytes before it.
        if (!file_calls::cutBackTo(fd, mark.before)) return Outcome::CutFailed;
        return file_calls::os().fsync(fd) == 0 ? Outcome::Changed : Outcome::SyncFailed;
    }
    // The killed save's part, then bytes added since: only they stay, put
    // back through a redo mark.
    return redoFrom(path, mark, mark.before, mark.before + added, size, static_cast<long long>(kHeaderSize) + mark.length, 0,
                    pieces, fd);
}

}  // namespace kit::marks
