// The plain steps the file module's parts (the writer, the lock, the marks)
// build on the calls of file_calls.h: the names kept beside a data file,
// syncing a folder after a name in it changed, whole writes, a cut that never
// lengthens a file, and a rename that never replaces. Internal to the file
// module. No Qt here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kit::file_calls {

// Where a write cut short by a kill may end, besides its start: the system
// stops a cut write only at a page boundary of the file, and every page size
// it uses is a multiple of this one, so its boundaries include theirs.
inline constexpr long long kPageSize = 4096;

// The folder of the path ("." for a bare name, "/" for one at the root).
std::string folderOf(const std::string& path);

// "<folder>/.<name>" of the file the path names once links are followed, so
// that every path to one file names the same hidden files beside it; the
// path as it is when it names nothing yet.
std::string hiddenBeside(const std::string& path);

// Makes a rename or a new name in the folder last across a power cut.
void syncFolder(const std::string& path);

// Whether the descriptor's file is the one at the path now (not replaced or
// removed since it was opened).
bool sameFile(int fd, const std::string& path);

// Closes a descriptor held (a lock goes with it) and marks it closed.
void closeHeld(int& fd);

// Gives the file at `from` the name `to` unless a file stands there already
// (failing as EEXIST), where the file system has no such rename by a link
// and the old name's removal. 0 when done, else -1 with errno set.
int renameNoReplace(const char* from, const char* to);

// The file open on fd cut back to `size`; never lengthened (no save writes
// a zero byte that was not there), so a file another program cut shorter
// meanwhile stays as it is.
bool cutBackTo(int fd, long long size);

// What ends a file's last line when its last byte is `last` before more
// lines go after it (an editor's save leaves it unended): LF after a lone
// CR, CR LF after any other byte, nothing after a line end.
std::string_view lineEndAfter(char last);

// All `size` bytes written at the descriptor's place (its end, with
// O_APPEND); false when a write fails or makes no progress.
bool writeAllTo(int fd, const char* data, std::size_t size);

}  // namespace kit::file_calls
