// Making, honouring and removing the undo marks of appends (see undo_mark.h).
#include "kit/undo_mark.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

using file_calls::folderOf;
using file_calls::syncFolder;
using file_calls::syncWith;

// The first words of the two kinds of mark, with the form's number: only
// marks of this form, written by this program, are ever read.
constexpr char kUndoWords[] = "velmora-undo 2";
constexpr char kRedoWords[] = "velmora-redo 2";
// The header's fixed width (padded with spaces, ended by a line end): it is
// rewritten in place, and what follows it never moves.
constexpr std::size_t kHeaderSize = 160;
// Where a write cut short by a kill may end, besides between lines.
constexpr long long kPageSize = 4096;

enum class Kind { Undo, Redo };

struct Mark {
    Kind kind = Kind::Undo;
    long long before = -1, end = -1;  // the size before the killed save; Undo: the end it was heading for
    unsigned long long device = 0, inode = 0;
    long long from = 0;    // Undo: where the last write starts in the journal; Redo: where the bytes stand in the mark
    long long length = 0;  // Undo: the journal's length; Redo: the bytes to put back
    std::string bytes;     // Undo: the journal; Redo: the bytes to put back (read for this file's marks only)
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

// Reads a header of either kind; false when the text is not one.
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
    if (mark.before < 0 || mark.length < 0 || mark.from < 0) return false;
    return undo ? mark.end >= mark.before && mark.from <= mark.length
                : mark.from >= static_cast<long long>(kHeaderSize);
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

bool readAt(int fd, long long offset, long long size, std::string& out) {
    out.assign(static_cast<std::size_t>(size), '\0');
    return wholeAt(::pread, fd, out.data(), out.size(), offset);
}

bool writeAt(int fd, long long offset, std::string_view bytes) {
    return wholeAt(::pwrite, fd, bytes.data(), bytes.size(), offset);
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
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// The name of the file's mark in the state folder, made (0700) when `make`
// and missing; empty when the folder is not there, or not this user's.
std::string stateMarkPath(unsigned long long device, unsigned long long inode, bool make) {
    const std::string folder = stateFolder();
    if (folder.empty()) return {};
    if (make && !ownFolder(folder)) {
        for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
            ::mkdir(folder.substr(0, slash).c_str(), 0700);  // those there already stay as they are
            if (slash == std::string::npos) break;
        }
    }
    if (!ownFolder(folder)) return {};
    return folder + "/undo-" + std::to_string(device) + "-" + std::to_string(inode);
}

std::string besideMarkPath(const std::string& path) { return file_calls::hiddenBeside(path) + ".undo"; }

// Whether this user may remove the file at path (as lstat gave it).
bool mayRemove(const std::string& path, const struct stat& mark) {
    const std::string folder = folderOf(path);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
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
// remove it. The bytes it holds are read for a mark of this file.
Found findMark(const std::string& path, const struct stat& file, Mark& mark) {
    if (path.empty()) return Found::Nothing;
    const int in = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0) return Found::Nothing;  // none, a link, or not this user's to read
    struct stat st {};
    char header[kHeaderSize] = {};
    bool own = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) && (st.st_uid == ::geteuid() || st.st_uid == file.st_uid) &&
               st.st_size >= static_cast<off_t>(kHeaderSize) && ::pread(in, header, kHeaderSize, 0) == kHeaderSize &&
               parseHeader(header, mark) && mayRemove(path, st);
    const bool sameFile = mark.device == static_cast<unsigned long long>(file.st_dev) &&
                          mark.inode == static_cast<unsigned long long>(file.st_ino);
    // A mark too short for the bytes its header counts is none of this
    // program's: they are written before the header that counts them.
    const long long at = mark.kind == Kind::Undo ? static_cast<long long>(kHeaderSize) : mark.from;
    if (own && sameFile) own = mark.length <= st.st_size - at && readAt(in, at, mark.length, mark.bytes);
    ::close(in);
    if (!own) return Found::Nothing;
    return sameFile ? Found::ThisFile : Found::OtherFile;
}

// Gone for good before the save's end is reported, so that no later save
// takes it for a cut one; where the folder no longer lets it go, emptied (an
// empty mark counts for nothing). False when neither can be done.
bool removeMarkAt(const std::string& path, const FileSyncCall& sync) {
    if (::unlink(path.c_str()) == 0) {
        syncFolder(sync, path);
        return true;
    }
    if (errno == ENOENT) return true;
    const int out = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (out < 0) return false;
    const bool emptied = syncWith(sync, out) == 0;
    return ::close(out) == 0 && emptied;
}

// Where the bytes added since the killed save start in R (the file's bytes
// from `before` on), or R's length when none were added; 0 when nothing of
// the killed save is there. Set against the journal J; -1 when R holds the
// whole of J (nothing to cut). r: R as far as J reaches, all that tells.
long long startOfAdded(const std::string& r, const Mark& mark) {
    const std::string& j = mark.bytes;
    const auto parted = std::mismatch(r.begin(), r.end(), j.begin(), j.end());
    const long long c = parted.first - r.begin();
    if (parted.second == j.end()) return -1;
    if (parted.first == r.end() || c <= mark.from) return c;
    // R and J part inside the last write. The added bytes may begin as the
    // save's next bytes did (lines of one form), so they are taken to start
    // at the last place at or before c where a kill can end that write: its
    // start (a kill before it, the likeliest), a line start, or a page
    // boundary of the file (where the system stops a write cut by a kill).
    for (long long at = c; at > mark.from; --at)
        if (j[static_cast<std::size_t>(at - 1)] == '\n' || (mark.before + at) % kPageSize == 0) return at;
    return mark.from;
}

// The file cut back to `before` and the added bytes written after it again,
// synced.
MarkUndo putBack(int fd, long long before, const std::string& added, const FileWriteCall& write, const FileSyncCall& sync) {
    if (::ftruncate(fd, static_cast<off_t>(before)) != 0) return MarkUndo::CutFailed;
    if (!file_calls::writeAllTo(write, fd, added.data(), added.size())) return MarkUndo::CutFailed;
    return syncWith(sync, fd) == 0 ? MarkUndo::Done : MarkUndo::SyncFailed;
}

// The undo mark at path turned into a redo mark of the added bytes: they go
// after its journal first, synced, then the header that names them, synced.
// A kill between leaves the undo mark as it was (the header counts the
// journal only). False when the mark cannot be written.
bool makeRedo(const std::string& path, const Mark& mark, const std::string& added, const FileSyncCall& sync) {
    const int out = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (out < 0) return false;
    const long long at = static_cast<long long>(kHeaderSize) + mark.length;
    const bool made = writeAt(out, at, added) && syncWith(sync, out) == 0 &&
                      writeAt(out, 0,
                              headerText(kRedoWords, mark.before, mark.before, mark.device, mark.inode, at,
                                         static_cast<long long>(added.size()))) &&
                      syncWith(sync, out) == 0;
    ::close(out);
    return made;
}

}  // namespace

MarkUndo undoKilledSave(const std::string& path, int fd, const FileWriteCall& write, const FileSyncCall& sync) {
    struct stat file {};
    if (::fstat(fd, &file) != 0) return MarkUndo::Done;
    for (const std::string& markPath : {besideMarkPath(path), stateMarkPath(file.st_dev, file.st_ino, false)}) {
        Mark mark;
        const Found found = findMark(markPath, file, mark);
        if (found == Found::Nothing) continue;
        if (found == Found::OtherFile) {
            removeMarkAt(markPath, sync);
            continue;
        }
        bool changed = false;  // the file was cut or put back
        const long long size = file.st_size - mark.before;  // R's length
        if (mark.kind == Kind::Redo) {
            // A kill cut the putting back short: done again from the cut on.
            if (const MarkUndo put = putBack(fd, mark.before, mark.bytes, write, sync); put != MarkUndo::Done) return put;
            changed = true;
        } else if (std::string r; size > 0 && readAt(fd, mark.before, std::min(size, mark.length), r)) {
            // Only as much of R as the journal holds is read to tell what is
            // there: the file may have grown far beyond it since.
            const long long added = startOfAdded(r, mark);
            if (added == size) {
                // Only the killed save's bytes: cut back to the bytes before it.
                if (::ftruncate(fd, static_cast<off_t>(mark.before)) != 0) return MarkUndo::CutFailed;
                if (syncWith(sync, fd) != 0) return MarkUndo::SyncFailed;
                changed = true;
            } else if (std::string kept; added > 0 && readAt(fd, mark.before + added, size - added, kept) &&
                                          makeRedo(markPath, mark, kept, sync)) {
                // The killed save's part, then bytes added since: only they stay.
                if (const MarkUndo put = putBack(fd, mark.before, kept, write, sync); put != MarkUndo::Done) return put;
                changed = true;
            }
        }
        // After a cut, a mark that stayed would cut this save's lines at the
        // next save.
        if (!removeMarkAt(markPath, sync) && changed) return MarkUndo::MarkStayed;
        if (changed && ::fstat(fd, &file) != 0) return MarkUndo::Done;
    }
    return MarkUndo::Done;
}

void dropMarksOf(const std::string& path, const struct stat& replaced, const FileSyncCall& sync) {
    for (const std::string& markPath : {besideMarkPath(path), stateMarkPath(replaced.st_dev, replaced.st_ino, false)}) {
        if (Mark mark; findMark(markPath, replaced, mark) != Found::Nothing) removeMarkAt(markPath, sync);
    }
}

UndoMark::~UndoMark() { file_calls::closeHeld(fd_); }

std::string UndoMark::header(std::int64_t end) const {
    return headerText(kUndoWords, before_, end, device_, inode_, last_, length_);
}

bool UndoMark::make(const std::string& path, int fd, std::int64_t before, std::int64_t end, std::string_view bytes,
                    const FileSyncCall& sync) {
    file_calls::closeHeld(fd_);
    path_.clear();
    struct stat file {};
    if (::fstat(fd, &file) != 0) return false;
    sync_ = sync;
    before_ = before;
    device_ = file.st_dev;
    inode_ = file.st_ino;
    last_ = 0;
    length_ = static_cast<std::int64_t>(bytes.size());
    const std::string content = header(end) + std::string(bytes);
    if (place(besideMarkPath(path), content)) return true;
    // Nothing fits beside the file: the user's own folder.
    const std::string inState = stateMarkPath(device_, inode_, true);
    if (inState.empty()) return false;
    // A file left at that name in this user's own folder names an earlier
    // file of that number: it goes.
    if (struct stat left {}; ::lstat(inState.c_str(), &left) == 0 && S_ISREG(left.st_mode)) ::unlink(inState.c_str());
    return place(inState, content);
}

bool UndoMark::place(const std::string& path, const std::string& content) {
    const int out = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (out < 0) return false;
    // Synced before the first write of the lines it guards.
    if (!file_calls::writeAllTo({}, out, content.data(), content.size()) || syncWith(sync_, out) != 0) {
        ::close(out);
        ::unlink(path.c_str());
        return false;
    }
    syncFolder(sync_, path);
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
    return writeAt(fd_, 0, header(end)) && syncWith(sync_, fd_) == 0;
}

bool UndoMark::remove() {
    if (fd_ < 0) return true;
    file_calls::closeHeld(fd_);
    // The file is synced as the save leaves it (its lines, or cut back): a
    // mark a power cut brought back would find its journal there whole or
    // nothing of it, and cut nothing. So its removal goes without a sync of
    // the folder: one sync fewer for every marked append.
    if (::unlink(path_.c_str()) == 0 || errno == ENOENT) return true;
    return removeMarkAt(path_, sync_);  // emptied where it cannot be removed
}

}  // namespace kit
