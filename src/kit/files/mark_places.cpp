// Where the marks live and whose they are (see mark_places.h).
#include "kit/files/mark_places.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "kit/files/file_calls.h"
#include "kit/files/file_steps.h"

namespace kit::marks {
namespace {

using file_calls::os;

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

// Where this user's mark is written whole before it takes its name: a kill
// on the way leaves only this name, one a user at most.
std::string temporaryOf(const std::string& markPath) { return markPath + "-" + std::to_string(::geteuid()) + ".new"; }

// Whether a call's failure answers no (nothing there, a link where none is
// followed, no right, a file system that takes no change), rather than
// telling nothing.
bool answersNo(int error) {
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == EACCES || error == EPERM ||
           error == EROFS || error == ENXIO || error == ENAMETOOLONG;
}

// Whether this user may remove the file at path (as lstat gave it); Unread
// when that cannot be told.
enum class May { Yes, No, Unread };
May mayRemove(const std::string& path, const struct stat& mark) {
    const std::string folder = file_calls::folderOf(path);
    struct stat st {};
    if (os().stat(folder.c_str(), &st) != 0) return May::Unread;
    if (os().faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return answersNo(errno) ? May::No : May::Unread;
    if ((st.st_mode & S_ISVTX) == 0) return May::Yes;
    const uid_t me = ::geteuid();
    return me == 0 || mark.st_uid == me || st.st_uid == me ? May::Yes : May::No;
}

// The mark written whole and synced under its temporary name, then given its
// name without replacing anything there, and named for good (its folder
// synced) before the first write of the lines it guards: a kill on the way
// never leaves a short file at the mark's name, only the temporary one,
// which the next save removes. The mark open, or -1.
int placeAt(const std::string& path, const std::string& content) {
    removeLeftovers(path);
    if (struct stat there {}; os().lstat(path.c_str(), &there) == 0) return -1;  // taken: nothing written for it
    const std::string temporary = temporaryOf(path);
    const int out = os().open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (out < 0) return -1;
    const bool named = file_calls::writeAllTo(out, content.data(), content.size()) && os().fsync(out) == 0 &&
                       file_calls::renameNoReplace(temporary.c_str(), path.c_str()) == 0;
    if (!named) {
        os().close(out);
        os().unlink(temporary.c_str());
        return -1;
    }
    file_calls::syncFolder(path);
    return out;
}

}  // namespace

std::string besideMarkPath(const std::string& path) { return file_calls::hiddenBeside(path) + ".undo"; }

std::string stateMarkPath(unsigned long long device, unsigned long long inode, bool make) {
    const std::string folder = stateFolder();
    if (folder.empty()) return {};
    if (make && !ownFolder(folder)) {
        for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
            os().mkdir(folder.substr(0, slash).c_str(), 0700);  // those there already stay as they are
            if (slash == std::string::npos) break;
        }
    }
    if (!ownFolder(folder)) return {};
    return folder + "/undo-" + std::to_string(device) + "-" + std::to_string(inode);
}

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
            const bool ours = os().pread(in, start, n, 0) == static_cast<ssize_t>(n) && startsAsMark(start, n);
            os().close(in);
            if (!ours) continue;
        }
        os().unlink(path.c_str());
    }
}

Found findMark(const std::string& path, const struct stat& file, Mark& mark) {
    if (path.empty()) return Found::Nothing;
    const int in = os().open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0) return answersNo(errno) ? Found::Nothing : Found::Unread;  // none, a link, or not this user's to read
    const auto found = [&] {
        struct stat st {};
        if (os().fstat(in, &st) != 0) return Found::Unread;
        if (!S_ISREG(st.st_mode) || (st.st_uid != ::geteuid() && st.st_uid != file.st_uid) ||
            st.st_size < static_cast<off_t>(kHeaderSize))
            return Found::Nothing;
        char header[kHeaderSize] = {};
        if (os().pread(in, header, kHeaderSize, 0) != static_cast<ssize_t>(kHeaderSize)) return Found::Unread;
        if (!readHeader(header, mark)) return Found::Nothing;
        const May may = mayRemove(path, st);
        if (may != May::Yes) return may == May::No ? Found::Nothing : Found::Unread;
        if (mark.device != static_cast<unsigned long long>(file.st_dev) ||
            mark.inode != static_cast<unsigned long long>(file.st_ino))
            return Found::OtherFile;
        const long long at = mark.kind == Kind::Undo ? static_cast<long long>(kHeaderSize) : mark.from;
        return mark.length <= st.st_size - at ? Found::ThisFile : Found::Nothing;
    }();
    if (found == Found::ThisFile) mark.fd = in;
    else os().close(in);
    return found;
}

int makeMark(const std::string& filePath, unsigned long long device, unsigned long long inode,
             const std::string& content, std::string& placedAt) {
    placedAt = besideMarkPath(filePath);
    if (const int fd = placeAt(placedAt, content); fd >= 0) return fd;
    // Nothing fits beside the file: the user's own folder.
    placedAt = stateMarkPath(device, inode, true);
    if (placedAt.empty()) return -1;
    // A file left at that name in this user's own folder names an earlier
    // file of that number: it goes.
    if (struct stat left {}; os().lstat(placedAt.c_str(), &left) == 0 && S_ISREG(left.st_mode)) os().unlink(placedAt.c_str());
    return placeAt(placedAt, content);
}

bool removeMarkAt(const std::string& path) {
    if (os().unlink(path.c_str()) == 0) {
        file_calls::syncFolder(path);
        return true;
    }
    if (errno == ENOENT) return true;
    const int out = os().open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (out < 0) return false;
    const bool emptied = os().fsync(out) == 0;
    return os().close(out) == 0 && emptied;
}

}  // namespace kit::marks
