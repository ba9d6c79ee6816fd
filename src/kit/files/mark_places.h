// Where the file module's marks live and whose they are (see undo_mark.h):
// finding a mark of a file, telling whether it counts, making one whole
// under a name of this user's own, and removing one. Internal to the file
// module. No Qt here.
//
// A file's mark is the hidden file ".<name>.undo" beside it (beside the file
// a link names); where none can be made there (a folder that takes no new
// file, a full disk, the name taken by a link, a folder or any file), it is
// "undo-<device>-<inode>" in the user's own state folder,
// $XDG_STATE_HOME/velmora (~/.local/state/velmora by default; made 0700 when
// missing). A mark is written whole and synced as "<mark's name>-<user
// id>.new", then takes the mark's name without replacing anything there.
#pragma once

#include <string>
#include <sys/stat.h>

#include "kit/files/mark_form.h"

namespace kit::marks {

// The file's mark beside it.
std::string besideMarkPath(const std::string& path);
// The file's mark in the state folder, the folder made (0700) when `make` and
// missing; empty when the folder is not there, or not this user's.
std::string stateMarkPath(unsigned long long device, unsigned long long inode, bool make);

// What a kill while a mark was being made may leave at markPath, removed:
// this user's temporary mark (empty, or starting as every mark does), and an
// empty file of this user's at the mark's name (a mark emptied where it could
// not be removed, or left by a build that made marks at their name).
// Anything else there stays as it is.
void removeLeftovers(const std::string& markPath);

// What stands at a mark's name, for the file `file`.
enum class Found {
    Nothing,    // nothing, or a file that is no mark of this program and user: left alone
    OtherFile,  // this program's mark of a file replaced since: only removed
    ThisFile,   // this program's mark of this file, open for reading in the Mark
    Unread,     // a file there that could not be looked at (a failing disk): nothing told
};

// A mark counts only when it is a regular file (not a link) owned by this
// user or the file's owner, whose header is this program's (mark_form.h),
// holding every byte its header counts (they are written before the header
// that counts them), and this user may remove it: a folder this user may
// write, and in a sticky folder a mark or folder of this user's own (root
// may remove any). A call that fails for another reason than the answer no
// (nothing there, a link, no right) tells nothing: Unread.
Found findMark(const std::string& path, const struct stat& file, Mark& mark);

// Makes the mark of the file at filePath (its device and inode given) with
// `content`, synced with its folder: beside the file, else in the state
// folder (where a regular file left at its name, naming an earlier file of
// that number, goes first). The mark open for writing and reading, and its
// place; -1 when it can be made in neither place.
int makeMark(const std::string& filePath, unsigned long long device, unsigned long long inode,
             const std::string& content, std::string& placedAt);

// Gone for good, its folder synced, before the save's end is reported, so
// that no later save takes it for a cut one; where the folder no longer lets
// it go, emptied (an empty mark counts for nothing). False when neither can
// be done.
bool removeMarkAt(const std::string& path);

}  // namespace kit::marks
