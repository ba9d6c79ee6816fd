// The few plain POSIX steps the file module's three parts share: the calls
// that put bytes on the disk (as ::write and ::fsync, replaceable by tests),
// syncing a folder after a name in it changed, and the names the module keeps
// beside a data file. Internal to the file module: code outside it uses
// data_file.h.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/data_file.h"  // FileWriteCall, FileSyncCall

namespace kit::file_calls {

// Where a write cut short by a kill may end, besides its start: the system
// stops a cut write only at a page boundary of the file, and every page size
// it uses is a multiple of this one, so its boundaries include theirs.
inline constexpr long long kPageSize = 4096;

inline std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// "<folder>/.<name>" of the file the path names once links are followed, so
// that every path to one file names the same hidden files beside it; the
// path as it is when it names nothing yet.
inline std::string hiddenBeside(const std::string& path) {
    std::string real = path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    const std::size_t slash = real.rfind('/');
    if (slash == std::string::npos) return "." + real;
    return real.substr(0, slash + 1) + "." + real.substr(slash + 1);
}

inline int syncWith(const FileSyncCall& call, int fd) { return call ? call(fd) : ::fsync(fd); }

// Makes a rename or a new name in the folder last across a power cut.
inline void syncFolder(const FileSyncCall& call, const std::string& path) {
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    syncWith(call, dir);  // some file systems cannot sync a folder; the file itself is synced
    ::close(dir);
}

// Whether the descriptor's file is the one at the path now (not replaced or
// removed since it was opened).
inline bool sameFile(int fd, const std::string& path) {
    struct stat held {}, now {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
           held.st_ino == now.st_ino;
}

inline void closeHeld(int& fd) {
    if (fd >= 0) ::close(fd);  // a lock goes with its descriptor
    fd = -1;
}

// The file open on fd cut back to `size`; never lengthened (no save writes
// a zero byte that was not there), so a file another program cut shorter
// meanwhile stays as it is.
inline bool cutBackTo(int fd, long long size) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && (st.st_size <= size || ::ftruncate(fd, static_cast<off_t>(size)) == 0);
}

inline bool writeAllTo(const FileWriteCall& call, int fd, const char* data, std::size_t size) {
    while (size > 0) {
        errno = 0;
        const long long n = call ? call(fd, data, static_cast<long long>(size))
                                 : static_cast<long long>(::write(fd, data, size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // no progress is a failure too
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace kit::file_calls
