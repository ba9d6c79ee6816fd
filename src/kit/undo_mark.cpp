// Making, honouring and removing the undo marks of appends (see undo_mark.h).
#include "kit/undo_mark.h"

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

// The mark's first word: only marks this program wrote are ever read.
constexpr char kFirstWord[] = "velmora-undo";

struct Mark {
    long long before = -1, end = -1;
    unsigned long long device = 0, inode = 0;
};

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
// user or the file's owner, in this program's format, and this user may
// remove it.
Found findMark(const std::string& path, const struct stat& file, Mark& mark) {
    if (path.empty()) return Found::Nothing;
    const int in = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0) return Found::Nothing;  // none, a link, or not this user's to read
    struct stat st {};
    char text[128] = {};
    bool own = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) && (st.st_uid == ::geteuid() || st.st_uid == file.st_uid) &&
               ::read(in, text, sizeof text - 1) > 0;
    ::close(in);
    char lineEnd = 0;
    own = own && std::strncmp(text, kFirstWord, sizeof kFirstWord - 1) == 0 &&
          std::sscanf(text + sizeof kFirstWord - 1, " %lld %lld %llu %llu%c", &mark.before, &mark.end, &mark.device,
                      &mark.inode, &lineEnd) == 5 &&
          lineEnd == '\n' && mark.before >= 0 && mark.end > mark.before && mayRemove(path, st);
    if (!own) return Found::Nothing;
    const bool sameFile = mark.device == static_cast<unsigned long long>(file.st_dev) &&
                          mark.inode == static_cast<unsigned long long>(file.st_ino);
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

}  // namespace

MarkUndo undoKilledSave(const std::string& path, int fd, const FileSyncCall& sync) {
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
        // Part of the killed save is there: cut back to the bytes before it.
        // At its end nothing is missing; past it lines were added since.
        const bool cut = file.st_size > mark.before && file.st_size < mark.end;
        if (cut) {
            if (::ftruncate(fd, static_cast<off_t>(mark.before)) != 0) return MarkUndo::CutFailed;
            if (syncWith(sync, fd) != 0) return MarkUndo::SyncFailed;
            file.st_size = mark.before;
        }
        // After a cut, a mark that stayed would cut this save's lines at the
        // next save.
        if (!removeMarkAt(markPath, sync) && cut) return MarkUndo::MarkStayed;
    }
    return MarkUndo::Done;
}

void dropMarksOf(const std::string& path, const struct stat& replaced, const FileSyncCall& sync) {
    for (const std::string& markPath : {besideMarkPath(path), stateMarkPath(replaced.st_dev, replaced.st_ino, false)}) {
        if (Mark mark; findMark(markPath, replaced, mark) != Found::Nothing) removeMarkAt(markPath, sync);
    }
}

UndoMark::~UndoMark() { file_calls::closeHeld(fd_); }

std::string UndoMark::text(std::int64_t end) const {
    // Fixed widths: moving the end rewrites the same bytes in place.
    char out[128];
    const int n = std::snprintf(out, sizeof out, "%s %020lld %020lld %020llu %020llu\n", kFirstWord,
                                static_cast<long long>(before_), static_cast<long long>(end), device_, inode_);
    return std::string(out, static_cast<std::size_t>(n));
}

bool UndoMark::make(const std::string& path, int fd, std::int64_t before, std::int64_t end, const FileSyncCall& sync) {
    file_calls::closeHeld(fd_);
    path_.clear();
    struct stat file {};
    if (::fstat(fd, &file) != 0) return false;
    sync_ = sync;
    before_ = before;
    device_ = file.st_dev;
    inode_ = file.st_ino;
    const std::string content = text(end);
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

bool UndoMark::moveEnd(std::int64_t end) {
    if (fd_ < 0) return false;
    const std::string content = text(end);
    return ::pwrite(fd_, content.data(), content.size(), 0) == static_cast<ssize_t>(content.size()) &&
           syncWith(sync_, fd_) == 0;
}

bool UndoMark::remove() {
    if (fd_ < 0) return true;
    file_calls::closeHeld(fd_);
    return removeMarkAt(path_, sync_);
}

}  // namespace kit
