// Undo marks: an append cut short by a kill is undone by the next save of
// its file, and no mark but this program's own, of this user, ever is.
//
// Making: an append of more than one small write first notes, before its
// first write, the file's size before the save and the end its writes are
// heading for, with the file's device and inode, in a mark synced with its
// folder; each later write moves the noted end on first (synced too), and
// the mark goes once the lines are synced. The mark is the hidden file
// ".<name>.undo" beside the file; where none can be made there (a folder
// that takes no new file, a full disk, the name taken by a link, a folder or
// any file), it is "undo-<device>-<inode>" in the user's own state folder,
// $XDG_STATE_HOME/velmora (~/.local/state/velmora by default; made 0700 when
// missing). Its content starts with the word "velmora-undo".
// Honouring: the next save of the file (it holds the file: no live save can
// have left a mark) looks in both places. A mark counts only when it is a
// regular file (not a link) owned by the user saving or by the file's owner,
// in this program's format, naming the file's device and inode, and this
// user may remove it (a folder this user may write, and in a sticky folder a
// mark or folder of this user's own). The file is then cut back to its size
// before the killed save only when its size lies strictly between that size
// and the end that save was heading for: part of the killed save is there.
// At that end or before, there is nothing to cut; past it, lines were added
// since (by another program, in place) and nothing is cut: a half record
// left there is kept and ended as an editor's unended line is. The mark is
// removed (emptied where it cannot be, an empty mark counting for nothing);
// one of this program's marks naming another file (one replaced since) is
// only removed. Any other file at a mark's name is left alone and the save goes on as if
// there were none. A replace drops the marks of the file it replaces.
#pragma once

#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "kit/file_calls.h"

namespace kit {

enum class MarkUndo {
    Done,        // nothing to undo, or the killed save undone
    CutFailed,   // the file could not be cut back
    SyncFailed,  // the cut could not be synced
    MarkStayed,  // cut back, but the mark could not be removed
};

// Before an append: the marks of the file open on fd at path, honoured.
MarkUndo undoKilledSave(const std::string& path, int fd, const FileSyncCall& sync);

// After a replace: the marks of the file it replaced (as fstat gave it).
void dropMarksOf(const std::string& path, const struct stat& replaced, const FileSyncCall& sync);

// This save's own mark.
class UndoMark {
public:
    UndoMark() = default;
    ~UndoMark();  // closes the mark, leaving it where it is
    UndoMark(const UndoMark&) = delete;
    UndoMark& operator=(const UndoMark&) = delete;

    // Notes, synced, that the file open on fd at path was `before` bytes long
    // and is being written up to `end`. False when no mark can be made in
    // either place.
    bool make(const std::string& path, int fd, std::int64_t before, std::int64_t end, const FileSyncCall& sync);
    // The writes now go up to `end`; synced before they start.
    bool moveEnd(std::int64_t end);
    bool made() const { return fd_ >= 0; }
    // Gone for good (emptied where it cannot be removed); false when neither.
    bool remove();

private:
    bool place(const std::string& path, const std::string& text);
    std::string text(std::int64_t end) const;

    std::string path_;
    int fd_ = -1;
    FileSyncCall sync_;
    std::int64_t before_ = 0;
    unsigned long long device_ = 0, inode_ = 0;
};

}  // namespace kit
