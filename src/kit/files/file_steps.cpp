// The file module's plain steps (see file_steps.h).
#include "kit/files/file_steps.h"

#include <cerrno>
#include <cstdio>  // RENAME_NOREPLACE
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/files/file_calls.h"

namespace kit::file_calls {

// Only the last slash counts: "/d/f" gives "/d", "d/f" gives "d", and "/f" gives "/", since
// cutting at slash 0 would leave an empty path.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string hiddenBeside(const std::string& path) {
    std::string real = path;
    if (char* resolved = os().realpath(path.c_str())) {
        real = resolved;
        // The layer's realpath hands over a malloc'd buffer, so it is copied and then freed here.
        std::free(resolved);
    }
    const std::size_t slash = real.rfind('/');
    if (slash == std::string::npos) return "." + real;
    return real.substr(0, slash + 1) + "." + real.substr(slash + 1);
}

void syncFolder(const std::string& path) {
    const int dir = os().open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    os().fsync(dir);  // some file systems cannot sync a folder; the file itself is synced
    os().close(dir);
}

bool sameFile(int fd, const std::string& path) {
    struct stat held {}, now {};
    // Inode numbers are unique only within one file system, so the device must match too. A failed
    // call counts as not the same file.
    return os().fstat(fd, &held) == 0 && os().stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
           held.st_ino == now.st_ino;
}

void closeHeld(int& fd) {
    if (fd >= 0) os().close(fd);  // a lock goes with its descriptor
    fd = -1;
}

int renameNoReplace(const char* from, const char* to) {
    int done = os().renameat2(from, to, RENAME_NOREPLACE);
    // A taken name fails with EEXIST and skips this branch; link() itself refuses a taken name, so
    // the fallback never replaces either. A stop between link and unlink leaves both names on one
    // file.
    if (done != 0 && (errno == EINVAL || errno == ENOSYS)) {
        done = os().link(from, to);
        if (done == 0) os().unlink(from);
    }
    return done;
}

bool cutBackTo(int fd, long long size) {
    struct stat st {};
    // With size 100, a file of 80 bytes is left alone and counts as done; one of 120 is cut to
    // 100.
    return os().fstat(fd, &st) == 0 && (st.st_size <= size || os().ftruncate(fd, static_cast<off_t>(size)) == 0);
}

std::string_view lineEndAfter(char last) { return last == '\n' ? "" : last == '\r' ? "\n" : "\r\n"; }

bool writeAllTo(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // A write that returns 0 sets no errno, so clearing it keeps a caller from reading an
        // older call's error.
        errno = 0;
        const ssize_t n = os().write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // no progress is a failure too
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace kit::file_calls
