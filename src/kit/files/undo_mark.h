// Undo marks: an append cut short by a kill is undone by the next save of
// its file, lines another program added since are kept, and no mark but this
// program's own, of this user, ever acts.
//
// Making: an append a kill could cut (more than one write, or one write that
// crosses a page boundary of the file) first notes, before its
// first write, the file's size before the save ("before"), the end its
// writes are heading for, the file's device and inode, and the bytes of that
// write, in a mark synced with its folder; before each later write it adds
// that write's bytes to the mark and moves the noted end on, with one sync.
// Until the last write the noted end lies one byte past the journal: more
// writes are to follow.
// So the mark always holds a journal J of every byte the save has written or
// is about to write from `before` on. The mark goes once the lines are
// synced. It is the hidden file ".<name>.undo" beside the file; where none
// can be made there (a folder that takes no new file, a full disk, the name
// taken by a link, a folder or any file), it is "undo-<device>-<inode>" in
// the user's own state folder, $XDG_STATE_HOME/velmora
// (~/.local/state/velmora by default; made 0700 when missing). It starts
// with a header of fixed width, "velmora-undo 2" and its numbers, rewritten
// in place; a mark of another form (an earlier one included) is not ours.
// A mark is written whole and synced under a name of this user's own, the
// mark's name and "-<user id>.new", then takes the mark's name without
// replacing anything there: a kill while a save makes its mark leaves no file
// at the mark's name, at most that temporary one. The next save of the file
// (or a replace) removes it, and an empty file of this user's at the mark's
// name (a mark emptied where it could not be removed); only when it is a
// regular file of this user's, empty or starting as a mark does. Any other
// file at either name stays as it is.
// Honouring: the next save of the file (it holds the file: no live save can
// have left a mark) looks in both places. A mark counts only when it is a
// regular file (not a link) owned by the user saving or by the file's owner,
// in this program's form (nothing after the header's numbers, a journal no
// longer than end - before), holding every byte its header counts, naming
// the file's device and inode, and this user may remove it (a folder this
// user may write, and in a sticky folder a mark or folder of this user's
// own). Any other file at a mark's name is left alone and the save goes on as
// if there were none. All that is read or written, of the file or the mark,
// goes a piece of at most 1 MiB at a time, whatever their lengths; with no
// memory even for that the save goes on as one that found no mark.
// Undo mark: a file that now ends before `before`, or before the killed
// save's last write (its earlier writes all landed), is not what the mark
// tells of: nothing is cut. Else R, the file's bytes from `before` on, is set
// against J (c: how many bytes they share from the start; no more of R is
// read than J holds):
// - R holds the whole of J (and maybe more after it), and J ends where the
//   save was heading: the killed save's bytes all landed, whole lines;
//   nothing is cut. Where more writes were to follow, J is cut as below
//   (c is J's length).
// - c at or before the last write's start: the bytes from c on are not the
//   save's; cut there (nothing is cut when c is 0: nothing of the save).
// - R parts from J inside the last write: the bytes after c were added,
//   and may begin as the save's next ones did, up to any byte (a page
//   boundary included). The added bytes are taken to start at the first
//   place a kill can end that write (its start, or a page boundary of the
//   file, where the system stops a write cut by a kill) after the last line
//   end R and J share (lines of one form share a line's start, not whole
//   lines); with none up to c, at the write's start. So a line another
//   program added is never cut, whatever its first bytes; a piece of the
//   killed save may stay before it.
// - R ends inside the last write, at a page boundary: the save's part ends
//   there, all of R is the save's.
// - R ends inside the last write elsewhere: the bytes from that write's
//   start may be another program's that begin as the save's next bytes did
//   (a line the same as the save's); they are kept, all of them. So is a
//   piece of a write torn elsewhere (a file system that stops writes at any
//   byte), and the save ends it as an editor's unended line.
// With nothing after the save's part the file is cut back to `before`. With
// bytes F added after it, F first goes into the mark, which becomes a redo
// mark, then the file is cut back to `before` and F written again (put back).
// Redo mark ("velmora-redo 2"): it holds K, the bytes to write after
// `before`, and notes the file's size when the redo began (`end`). It is
// written before the file is changed: the bytes first, synced, then the
// header that counts them, synced; a kill between leaves the mark as it was
// (bytes past those a header counts are never read, and are cut off when the
// mark is next written). A save that finds one (with the same checks; not
// honoured when the file now ends before `before`) tells where the kill
// came:
// - the file still holds from `before` what it held when the redo began:
//   not cut yet; the bytes added past `end` since join K, and the redo goes on;
// - a kill after the redo's cut leaves the file, from `before`, with none of
//   K, K up to a page boundary (the put-back's writes end at page boundaries
//   of the file, so that a kill between two ends there too) or all of K. A
//   file that holds from `before` nothing but a part of either (what it held
//   when the redo began, or K) and ends anywhere else was cut by another
//   program: it stays as that program left it;
// - else it was cut: the bytes from `before` it shares with K were put back,
//   where the file ends with them; the rest of K goes after them. Where the
//   file parts from K, the bytes after were added, and may begin as K's next
//   ones did, up to any byte (a page boundary included): they are taken to
//   start, as for an undo mark, at the first place a kill can end a write
//   (the put-back's start or a page boundary) after the last line end the
//   two share; with none, all the bytes from `before` are kept, after the
//   whole of K. The bytes from there join what is left of K in a redo.
// So a kill at any moment, and lines added after it, lose no added byte.
// No recovery lengthens a file or writes a byte it did not read (a hole put
// back is written as the zeros it reads as; the mark keeps it a hole). A
// put-back that cannot write a piece whole (a full disk) cuts that piece off
// again, so the file ends where a kill could have left it. A recovery that
// cannot read or write what it needs (the file, the mark, the redo mark)
// leaves the mark as it was and the save fails; an undo mark that this user
// may not write is not made a redo mark, and nothing is cut.
// The mark is then removed (emptied where it cannot be, an empty mark
// counting for nothing), also one that told nothing of the file; one of this
// program's marks naming another file (one replaced since) is only removed.
// A replace drops the marks of the file it replaces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "kit/files/file_calls.h"

namespace kit {

enum class MarkUndo {
    Done,        // nothing to undo, or the killed save undone
    CutFailed,   // the file could not be cut back, or the added bytes not written again
    SyncFailed,  // the cut could not be synced
    MarkStayed,  // cut back, but the mark could not be removed
};

// Before an append: the marks of the file open on fd (O_APPEND) at path,
// honoured.
MarkUndo undoKilledSave(const std::string& path, int fd);

// After a replace: the marks of the file it replaced (as fstat gave it).
void dropMarksOf(const std::string& path, const struct stat& replaced);

// This save's own mark.
class UndoMark {
public:
    UndoMark() = default;
    ~UndoMark();  // closes the mark, leaving it where it is
    UndoMark(const UndoMark&) = delete;
    UndoMark& operator=(const UndoMark&) = delete;

    // Notes, synced, that the file open on fd at path was `before` bytes long
    // and is being written up to `end` with `bytes` (the first write). False
    // when no mark can be made in either place.
    bool make(const std::string& path, int fd, std::int64_t before, std::int64_t end, std::string_view bytes);
    // The next write, of `bytes`, takes the file up to `end`; noted and synced
    // before it starts.
    bool moveEnd(std::int64_t end, std::string_view bytes);
    // Every byte of the save written: an end noted past the journal (more
    // writes were to follow) is moved back to the journal's end, synced.
    bool allWritten();
    bool made() const { return fd_ >= 0; }
    // Gone for good (emptied where it cannot be removed); false when neither.
    bool remove();

private:
    bool place(const std::string& path, const std::string& content);
    std::string header(std::int64_t end) const;

    std::string path_;
    int fd_ = -1;
    std::int64_t before_ = 0;
    std::int64_t length_ = 0;  // the journal's bytes so far
    std::int64_t last_ = 0;    // where the last write's bytes start in the journal
    std::int64_t end_ = 0;     // the end noted
    unsigned long long device_ = 0, inode_ = 0;
};

}  // namespace kit
