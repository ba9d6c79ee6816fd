// Making, honouring and removing the undo marks of appends (see undo_mark.h).
#include "kit/files/undo_mark.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

using file_calls::folderOf;
using file_calls::kPageSize;
using file_calls::syncFolder;
using file_calls::os;

// pread and pwrite through the layer, for wholeAt.
constexpr auto osPread = [](int fd, char* data, std::size_t size, off_t offset) { return os().pread(fd, data, size, offset); };
constexpr auto osPwrite = [](int fd, const char* data, std::size_t size, off_t offset) {
    return os().pwrite(fd, data, size, offset);
};

// The first words of the two kinds of mark, with the form's number: only
// marks of this form, written by this program, are ever read.
constexpr char kUndoWords[] = "velmora-undo 2";
constexpr char kRedoWords[] = "velmora-redo 2";
// The header's fixed width (padded with spaces, ended by a line end): it is
// rewritten in place, and what follows it never moves.
constexpr std::size_t kHeaderSize = 160;
// What the recovery reads or writes at a time, whatever the bytes' length.
constexpr std::size_t kPiece = 1 << 20;

enum class Kind { Undo, Redo };

// A mark's header. Undo: `end` is where the killed save was heading, `from`
// where its last write starts in the journal, `length` the journal's length
// (at kHeaderSize). Redo: `end` is the file's size when the redo began, the
// bytes to put back are `length` bytes at `from` in the mark.
struct Mark {
    Kind kind = Kind::Undo;
    long long before = -1, end = -1;
    unsigned long long device = 0, inode = 0;
    long long from = 0, length = 0;
    int fd = -1;  // the mark, open for reading (a mark of this file only)

    Mark() = default;
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;
    ~Mark() { file_calls::closeHeld(fd); }
    // Redo: how many bytes of the journal, from its start, stood at `before`
    // when the redo began (the killed save's part it drops); when negative,
    // how many bytes the put-back holds that the file did not.
    long long dropped() const { return end - before - length; }
};

// The header text, padded to its fixed width.
std::string headerText(const char* words, long long a, long long b, unsigned long long device, unsigned long long inode,
                       long long c, long long d) {
    char out[kHeaderSize + 1];
    const int n = std::snprintf(out, sizeof out, "%s %020lld %020lld %020llu %020llu %020lld %020lld", words, a, b, device,
                                inode, c, d);
    std::string text(out, static_cast<std::size_t>(std::max(n, 0)));
    text.resize(kHeaderSize - 1, ' ');
    return text + '\n';
}

std::string headerOf(const Mark& m) {
    return headerText(m.kind == Kind::Undo ? kUndoWords : kRedoWords, m.before, m.end, m.device, m.inode, m.from, m.length);
}

// Reads a header of either kind; false when the text is not one, or its
// numbers cannot be those of a mark of ours.
bool parseHeader(const char* text, Mark& mark) {
    if (text[kHeaderSize - 1] != '\n') return false;
    const bool undo = std::strncmp(text, kUndoWords, sizeof kUndoWords - 1) == 0;
    if (!undo && std::strncmp(text, kRedoWords, sizeof kRedoWords - 1) != 0) return false;
    mark.kind = undo ? Kind::Undo : Kind::Redo;
    int used = 0;
    if (std::sscanf(text + sizeof kUndoWords - 1, " %lld %lld %llu %llu %lld %lld%n", &mark.before, &mark.end,
                    &mark.device, &mark.inode, &mark.from, &mark.length, &used) != 6)
        return false;
    for (std::size_t i = sizeof kUndoWords - 1 + static_cast<std::size_t>(used); i < kHeaderSize - 1; ++i)
        if (text[i] != ' ') return false;
    if (mark.before < 0 || mark.length < 0 || mark.from < 0 || mark.end < mark.before) return false;
    // A save writes no more than it heads for.
    if (undo) return mark.from <= mark.length && mark.length <= mark.end - mark.before;
    const long long kHeader = static_cast<long long>(kHeaderSize);
    return mark.from >= kHeader && mark.dropped() <= mark.from - kHeader;
}

// All `size` bytes at `offset` through pread or pwrite, in as many calls as
// it takes; false when a call moves none.
template <class Call, class Bytes>
bool wholeAt(Call call, int fd, Bytes* data, std::size_t size, long long offset) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = call(fd, data + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAt(int fd, long long offset, std::string_view bytes) {
    return wholeAt(osPwrite, fd, bytes.data(), bytes.size(), offset);
}

// The recovery's two buffers of one piece each: all the memory it takes,
// whatever the length of the file or the mark.
struct Pieces {
    std::string a = std::string(kPiece, '\0'), b = std::string(kPiece, '\0');
};

// `size` bytes at `at` in `in`, handed on a piece at a time to put(bytes,
// offset from at); false when they cannot be read or put does not take them.
// Every piece but the last ends where `to` + its end is a page boundary: a
// write of the pieces at the file's offset `to` that a kill stops between two
// of them ends where a kill can end a write.
template <class Put>
bool eachPiece(int in, long long at, long long size, std::string& buffer, Put put, long long to = 0) {
    for (long long done = 0; done < size;) {
        const long long room = static_cast<long long>(kPiece) - (to + done) % kPageSize;
        const std::size_t n = static_cast<std::size_t>(std::min(size - done, room));
        if (!wholeAt(osPread, in, buffer.data(), n, at + done) || !put(std::string_view(buffer.data(), n), done))
            return false;
        done += static_cast<long long>(n);
    }
    return true;
}

// Where the last line end of the `size` bytes at `at` in fd stands among
// them; -1 when they hold none, kUnread when they cannot be read.
constexpr long long kUnread = -2;
long long lastLineEnd(int fd, long long at, long long size, Pieces& pieces) {
    for (long long end = size; end > 0;) {
        const long long start = std::max(end - static_cast<long long>(kPiece), 0LL);
        const std::size_t n = static_cast<std::size_t>(end - start);
        if (!wholeAt(osPread, fd, pieces.a.data(), n, at + start)) return kUnread;
        const auto found = std::string_view(pieces.a.data(), n).rfind('\n');
        if (found != std::string_view::npos) return start + static_cast<long long>(found);
        end = start;
    }
    return -1;
}

// How many of the `size` bytes at a in fa and at b in fb are the same from
// the start; -1 when they cannot be read.
long long sharedBytes(int fa, long long a, int fb, long long b, long long size, Pieces& pieces) {
    long long same = 0;
    bool differed = false;
    const bool read = eachPiece(fa, a, size, pieces.a, [&](std::string_view x, long long at) {
        if (!wholeAt(osPread, fb, pieces.b.data(), x.size(), b + at)) return false;
        const auto parted = std::mismatch(x.begin(), x.end(), pieces.b.begin());
        same = at + (parted.first - x.begin());
        differed = parted.first != x.end();
        return !differed;
    });
    return read || differed ? same : -1;
}

// The user's own folder for marks that fit nowhere else; empty when there is
// no home to put it in.
std::string stateFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/velmora";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.local/state/velmora";
    return {};
}

// Whether the folder is there and this user's own (not a link to one).
bool ownFolder(const std::string& folder) {
    struct stat st {};
    return os().lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// The name of the file's mark in the state folder, made (0700) when `make`
// and missing; empty when the folder is not there, or not this user's.
std::string stateMarkPath(unsigned long long device, unsigned long long inode, bool make) {
    const std::string folder = stateFolder();
    if (folder.empty()) return {};
    if (make && !ownFolder(folder)) {
        for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
            os().mkdir(folder.substr(0, slash).c_str(), 0700);  // those there already stay as they are
            if (slash == std::string::npos) break;
        }
    }
    if (!ownFolder(folder)) return {};
    return folder + "/undo-" + std::to_string(device) + "-" + std::to_string(inode);
}

std::string besideMarkPath(const std::string& path) { return file_calls::hiddenBeside(path) + ".undo"; }

// Where this user's mark is written whole before it takes its name: a kill
// on the way leaves only this name, one a user at most.
std::string temporaryOf(const std::string& markPath) {
    return markPath + "-" + std::to_string(::geteuid()) + ".new";
}

// What a kill while a mark was being made may leave, removed: this user's
// temporary mark (empty, or starting as every mark does), and an empty file
// of this user's at the mark's name (a mark emptied where it could not be
// removed, or left by a build that made marks at their name). Anything else
// stays as it is.
void removeLeftovers(const std::string& markPath) {
    if (markPath.empty()) return;
    for (const std::string& path : {markPath, temporaryOf(markPath)}) {
        struct stat st {};
        if (os().lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (st.st_size > 0) {
            if (path == markPath) continue;
            char start[sizeof kUndoWords - 1] = {};
            const std::size_t n = std::min(sizeof start, static_cast<std::size_t>(st.st_size));
            const int in = os().open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            if (in < 0) continue;
            const bool ours = os().pread(in, start, n, 0) == static_cast<ssize_t>(n) && std::memcmp(start, kUndoWords, n) == 0;
            os().close(in);
            if (!ours) continue;
        }
        os().unlink(path.c_str());
    }
}

// Whether this user may remove the file at path (as lstat gave it).
bool mayRemove(const std::string& path, const struct stat& mark) {
    const std::string folder = folderOf(path);
    struct stat st {};
    if (os().stat(folder.c_str(), &st) != 0 || os().faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    if ((st.st_mode & S_ISVTX) == 0) return true;
    const uid_t me = ::geteuid();
    return me == 0 || mark.st_uid == me || st.st_uid == me;
}

// What stands at a mark's name, for the file `file`.
enum class Found {
    Nothing,    // nothing, or a file that is no mark of this program and user: left alone
    OtherFile,  // this program's mark of a file replaced since: only removed
    ThisFile,   // this program's mark of this file
};

// A mark counts only when it is a regular file (not a link) owned by this
// user or the file's owner, in this program's form, and this user may
// remove it. A mark of this file stays open for reading.
Found findMark(const std::string& path, const struct stat& file, Mark& mark) {
    if (path.empty()) return Found::Nothing;
    const int in = os().open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0) return Found::Nothing;  // none, a link, or not this user's to read
    struct stat st {};
    char header[kHeaderSize] = {};
    bool own = os().fstat(in, &st) == 0 && S_ISREG(st.st_mode) && (st.st_uid == ::geteuid() || st.st_uid == file.st_uid) &&
               st.st_size >= static_cast<off_t>(kHeaderSize) && os().pread(in, header, kHeaderSize, 0) == kHeaderSize &&
               parseHeader(header, mark) && mayRemove(path, st);
    const bool sameFile = mark.device == static_cast<unsigned long long>(file.st_dev) &&
                          mark.inode == static_cast<unsigned long long>(file.st_ino);
    // A mark too short for the bytes its header counts is none of this
    // program's: they are written before the header that counts them.
    const long long at = mark.kind == Kind::Undo ? static_cast<long long>(kHeaderSize) : mark.from;
    if (own && sameFile) own = mark.length <= st.st_size - at;
    if (!own || !sameFile) {
        os().close(in);
        return own ? Found::OtherFile : Found::Nothing;
    }
    mark.fd = in;
    return Found::ThisFile;
}

// Gone for good before the save's end is reported, so that no later save
// takes it for a cut one; where the folder no longer lets it go, emptied (an
// empty mark counts for nothing). False when neither can be done.
bool removeMarkAt(const std::string& path) {
    if (os().unlink(path.c_str()) == 0) {
        syncFolder(path);
        return true;
    }
    if (errno == ENOENT) return true;
    const int out = os().open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (out < 0) return false;
    const bool emptied = os().fsync(out) == 0;
    return os().close(out) == 0 && emptied;
}

// Where another program's bytes start in R (the file's bytes from `before`
// on), when R parts from the bytes the mark holds at `at` (J or K) after
// sharing c of them, inside the write that starts `start` bytes into them
// (J's last write, or the put-back): the added bytes may begin as that
// write's next ones did, up to any byte, a page boundary included. So they
// are taken to start at the first place a kill can end that write (its start
// or a page boundary of the file) after the last line end the two share:
// lines of one form share a line's start, not whole lines. With no such
// place up to c, at the write's start; kUnread when the mark cannot be read.
long long startOfParted(const Mark& mark, long long at, long long start, long long c, Pieces& pieces) {
    const long long lineEnd = lastLineEnd(mark.fd, at + start, c - start, pieces);
    if (lineEnd == kUnread) return kUnread;
    if (lineEnd < 0) return start;
    const long long lineStart = start + lineEnd + 1;
    const long long page = (mark.before + lineStart + kPageSize - 1) / kPageSize * kPageSize - mark.before;
    return page <= c ? page : start;
}

// Where the bytes added since the killed save start in R (the file's bytes
// from `before` on), or R's length when none were added; 0 when nothing of
// the killed save is there; -1 when R holds the whole of the journal J
// (nothing to cut); kUnread when the mark cannot be read. c: how many bytes R
// and J share from the start, r: R's length.
long long startOfAdded(long long c, long long r, const Mark& mark, Pieces& pieces) {
    // The whole journal landed: the save's lines are all there, unless more
    // writes were still to follow (its end then lies past the journal's).
    if (c == mark.length) return mark.end > mark.before + mark.length ? c : -1;
    if (c <= mark.from) return c;
    // R parts from J inside the last write: told by the lines they share.
    if (c < r) return startOfParted(mark, static_cast<long long>(kHeaderSize), mark.from, c, pieces);
    // R ends inside the last write. Where a kill can end that write (a page
    // boundary), all of it is the save's.
    if ((mark.before + c) % kPageSize == 0) return c;
    // Elsewhere the bytes from the last write's start may be another
    // program's beginning as the save's did: kept, all of them.
    return mark.from;
}

// What a mark of this file leads to.
enum class Outcome { Kept, Changed, CutFailed, SyncFailed };

MarkUndo undoOf(Outcome o) {
    return o == Outcome::CutFailed ? MarkUndo::CutFailed : o == Outcome::SyncFailed ? MarkUndo::SyncFailed : MarkUndo::Done;
}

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
                eachPiece(fd, copied, size, pieces.a,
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
// synced. A piece that cannot be written whole (a full disk may take part of
// it) is cut off again, so that the file ends where a kill could have left
// it, as the next save's recovery expects.
Outcome writeBack(int fd, const Mark& mark, long long from, long long length, long long at, Pieces& pieces) {
    long long pieceStart = at;
    const bool written = eachPiece(
        mark.fd, from, length, pieces.b,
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

// Puts the redo through: the file cut back to `before` and the mark's bytes
// written after it again.
Outcome putBack(int fd, const Mark& redo, Pieces& pieces) {
    if (!file_calls::cutBackTo(fd, redo.before)) return Outcome::CutFailed;
    return writeBack(fd, redo, redo.from, redo.length, redo.before, pieces);
}

// The redo mark at path made anew from `mark` (redo or undo) before the file
// is changed: the file's bytes from `keptFrom` to its end, `size`, go after
// what `mark` holds, and the redo drops what lies between `before` and them.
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
    // An undo mark this user may not write is not made a redo mark: nothing
    // is cut. Any other failure leaves the mark as it was for a later save,
    // and this one fails: a redo mark alone may hold bytes to put back, and
    // an undo mark still tells which bytes are the killed save's.
    if (redo.fd < 0) return Outcome::CutFailed;
    const Redo written = writeRedo(path, redo, fd, keptFrom, size - keptFrom, at, pieces);
    if (written == Redo::NotOurs && mark.kind == Kind::Undo) return Outcome::Kept;
    if (written != Redo::Written) return Outcome::CutFailed;
    return putBack(fd, redo, pieces);
}

// An undo mark of this file honoured.
Outcome honourUndo(const std::string& path, int fd, long long size, const Mark& mark, Pieces& pieces) {
    // The killed save's writes before its last one all landed: a file that
    // ends before them (cut by another program) is not what the mark tells of.
    if (mark.before > size || mark.from > size - mark.before) return Outcome::Kept;
    const long long r = size - mark.before;  // R's length
    // Only as much of R as the journal holds is read to tell what is there:
    // the file may have grown far beyond it since.
    const long long c = sharedBytes(fd, mark.before, mark.fd, static_cast<long long>(kHeaderSize),
                                    std::min(r, mark.length), pieces);
    if (c < 0) return Outcome::CutFailed;  // unread: the mark stays for a later save
    const long long added = startOfAdded(c, r, mark, pieces);
    if (added == kUnread) return Outcome::CutFailed;
    if (added <= 0) return Outcome::Kept;
    if (added == r) {
        // Only the killed save's bytes: cut back to the bytes before it.
        if (!file_calls::cutBackTo(fd, mark.before)) return Outcome::CutFailed;
        return os().fsync(fd) == 0 ? Outcome::Changed : Outcome::SyncFailed;
    }
    // The killed save's part, then bytes added since: only they stay.
    return redoFrom(path, mark, mark.before, mark.before + added, size, static_cast<long long>(kHeaderSize) + mark.length, 0,
                    pieces, fd);
}

// The mark's bytes to put back written after the file's end, when the file
// now ends before the redo's start: another program cut it, and the bytes
// are nowhere else. Its unended last line is ended first, as an append ends
// it; on a failure the file is cut back to its size.
Outcome appendBack(int fd, const Mark& mark, long long size, Pieces& pieces) {
    char last = '\n';
    if (size > 0 && !wholeAt(osPread, fd, &last, 1, size - 1)) return Outcome::CutFailed;
    const std::string_view ending = last == '\n' ? "" : last == '\r' ? "\n" : "\r\n";
    if (!file_calls::writeAllTo(fd, ending.data(), ending.size())) {
        file_calls::cutBackTo(fd, size);
        return Outcome::CutFailed;
    }
    const Outcome done = writeBack(fd, mark, mark.from, mark.length, size + static_cast<long long>(ending.size()), pieces);
    if (done == Outcome::CutFailed) file_calls::cutBackTo(fd, size);
    return done;
}

// A redo mark of this file honoured: a kill cut the putting back short.
Outcome honourRedo(const std::string& path, int fd, long long size, const Mark& mark, Pieces& pieces) {
    // A file now shorter than the cut: another program cut it; the bytes to
    // put back go after what it left.
    if (mark.before > size) return appendBack(fd, mark, size, pieces);
    // Not cut yet: the file still holds from `before` what it held when the
    // redo began, the killed save's part then the bytes to put back (or
    // their end), and whatever was added after it.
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
    const Held notCut = size >= mark.end ? heldThen(mark.end - mark.before) : Held::No;
    if (notCut == Held::Unread) return Outcome::CutFailed;
    if (notCut == Held::Yes) {
        if (size == mark.end) return putBack(fd, mark, pieces);
        return redoFrom(path, mark, mark.before, mark.end, size, mark.from, mark.length, pieces, fd);
    }
    // Where a kill leaves the file, n bytes from `before`, once the redo has
    // cut it: nothing put back yet, K put back up to a page boundary, or all
    // of K.
    const auto killCanEnd = [&](long long n) {
        return n == 0 || n == mark.length || (mark.before + n) % kPageSize == 0;
    };
    const long long r = size - mark.before;
    // The file not cut by the redo, but shorter than when the redo began,
    // ending where no kill can leave it: another program cut it. The bytes
    // to put back are not all there: the redo goes through, as if not cut.
    if (size < mark.end && !killCanEnd(r)) {
        const Held shorter = heldThen(r);
        if (shorter == Held::Unread) return Outcome::CutFailed;
        if (shorter == Held::Yes) return putBack(fd, mark, pieces);
    }
    // Cut: the file holds from `before` what was put back before the kill,
    // then what another program added since. The put-back's bytes are those
    // it shares with the mark's, up to where a kill can end a write.
    const long long c = sharedBytes(fd, mark.before, mark.fd, mark.from, std::min(r, mark.length), pieces);
    if (c < 0) return Outcome::CutFailed;
    // All of K is there, maybe with bytes added after it: nothing to do.
    if (c == mark.length) return Outcome::Kept;
    if (c == r) {
        // Nothing added after a part of K. Where the file ends where no kill
        // can end the putting back and with a line end, its bytes may be
        // another program's, added after a kill and the same as K's next
        // ones (a line ended, a line again): K goes back whole, and they
        // after it. Else (a place a kill ends a write, or another program's
        // cut inside a line) the rest of K follows them.
        char last = 0;
        if (!killCanEnd(r) && !wholeAt(osPread, fd, &last, 1, size - 1)) return Outcome::CutFailed;
        if (last == '\n')
            return redoFrom(path, mark, mark.before, mark.before, size, mark.from, mark.length, pieces, fd);
        return writeBack(fd, mark, mark.from + r, mark.length - r, size, pieces);
    }
    // They part: the added bytes may begin as the put-back's next ones did;
    // with no place a kill can end a write after the last line end they
    // share, all of them are kept, after the whole of K.
    const long long put = startOfParted(mark, mark.from, 0, c, pieces);
    if (put == kUnread) return Outcome::CutFailed;
    return redoFrom(path, mark, mark.before + put, mark.before + put, size, mark.from + put, mark.length - put, pieces,
                    fd);
}

}  // namespace

MarkUndo undoKilledSave(const std::string& path, int fd) {
    struct stat file {};
    if (os().fstat(fd, &file) != 0) return MarkUndo::Done;
    try {
        for (const std::string& markPath : {besideMarkPath(path), stateMarkPath(file.st_dev, file.st_ino, false)}) {
            removeLeftovers(markPath);
            Mark mark;
            const Found found = findMark(markPath, file, mark);
            if (found == Found::Nothing) continue;
            if (found == Found::OtherFile) {
                removeMarkAt(markPath);
                continue;
            }
            Pieces pieces;  // only once a mark of this file is found: most saves find none
            const Outcome done = mark.kind == Kind::Undo
                                     ? honourUndo(markPath, fd, file.st_size, mark, pieces)
                                     : honourRedo(markPath, fd, file.st_size, mark, pieces);
            if (done == Outcome::CutFailed || done == Outcome::SyncFailed) return undoOf(done);
            // The file as the mark leaves it is synced before the mark goes
            // (a recovery that changed it has synced it).
            if (done == Outcome::Kept && os().fsync(fd) != 0) return MarkUndo::SyncFailed;
            // After a cut, a mark that stayed would cut this save's lines at
            // the next save; one that tells nothing of the file as it is now
            // goes too.
            if (!removeMarkAt(markPath) && done == Outcome::Changed) return MarkUndo::MarkStayed;
            if (done == Outcome::Changed && os().fstat(fd, &file) != 0) return MarkUndo::Done;
        }
    } catch (const std::bad_alloc&) {
        // No memory for the recovery's pieces: the save goes on as one that
        // found no mark.
    }
    return MarkUndo::Done;
}

void dropMarksOf(const std::string& path, const struct stat& replaced) {
    for (const std::string& markPath : {besideMarkPath(path), stateMarkPath(replaced.st_dev, replaced.st_ino, false)}) {
        removeLeftovers(markPath);
        if (Mark mark; findMark(markPath, replaced, mark) != Found::Nothing) removeMarkAt(markPath);
    }
}

UndoMark::~UndoMark() { file_calls::closeHeld(fd_); }

std::string UndoMark::header(std::int64_t end) const {
    return headerText(kUndoWords, before_, end, device_, inode_, last_, length_);
}

bool UndoMark::make(const std::string& path, int fd, std::int64_t before, std::int64_t end, std::string_view bytes) {
    file_calls::closeHeld(fd_);
    path_.clear();
    struct stat file {};
    if (os().fstat(fd, &file) != 0) return false;
    before_ = before;
    device_ = file.st_dev;
    inode_ = file.st_ino;
    last_ = 0;
    length_ = static_cast<std::int64_t>(bytes.size());
    end_ = end;
    const std::string content = header(end) + std::string(bytes);
    if (place(besideMarkPath(path), content)) return true;
    // Nothing fits beside the file: the user's own folder.
    const std::string inState = stateMarkPath(device_, inode_, true);
    if (inState.empty()) return false;
    // A file left at that name in this user's own folder names an earlier
    // file of that number: it goes.
    if (struct stat left {}; os().lstat(inState.c_str(), &left) == 0 && S_ISREG(left.st_mode)) os().unlink(inState.c_str());
    return place(inState, content);
}

bool UndoMark::place(const std::string& path, const std::string& content) {
    // Written whole and synced under a name of its own, then given the mark's
    // name without replacing anything there: a kill on the way never leaves
    // a short file at the mark's name, only the temporary one, which the
    // next save removes.
    removeLeftovers(path);
    if (struct stat there {}; os().lstat(path.c_str(), &there) == 0) return false;  // taken: nothing written for it
    const std::string temporary = temporaryOf(path);
    const int out = os().open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (out < 0) return false;
    const bool named = file_calls::writeAllTo(out, content.data(), content.size()) && os().fsync(out) == 0 &&
                       file_calls::renameNoReplace(temporary.c_str(), path.c_str()) == 0;
    if (!named) {
        os().close(out);
        os().unlink(temporary.c_str());
        return false;
    }
    // Named for good before the first write of the lines it guards.
    syncFolder(path);
    fd_ = out;
    path_ = path;
    return true;
}

bool UndoMark::moveEnd(std::int64_t end, std::string_view bytes) {
    if (fd_ < 0) return false;
    // The bytes first, then the header that counts them: a kill between
    // leaves a mark that still tells the truth. One sync for both.
    if (!writeAt(fd_, static_cast<long long>(kHeaderSize) + length_, bytes)) return false;
    last_ = length_;
    length_ += static_cast<std::int64_t>(bytes.size());
    end_ = end;
    return writeAt(fd_, 0, header(end)) && os().fsync(fd_) == 0;
}

bool UndoMark::allWritten() {
    if (fd_ < 0 || end_ <= before_ + length_) return true;
    end_ = before_ + length_;
    return writeAt(fd_, 0, header(end_)) && os().fsync(fd_) == 0;
}

bool UndoMark::remove() {
    if (fd_ < 0) return true;
    file_calls::closeHeld(fd_);
    // The file is synced as the save leaves it (its lines, or cut back): a
    // mark a power cut brought back would find its journal there whole or
    // nothing of it, and cut nothing. So its removal goes without a sync of
    // the folder: one sync fewer for every marked append.
    if (os().unlink(path_.c_str()) == 0 || errno == ENOENT) return true;
    return removeMarkAt(path_);  // emptied where it cannot be removed
}

}  // namespace kit
