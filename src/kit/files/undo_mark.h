// Undo marks: an append cut short by a kill is undone by the next save of
// its file, every byte another program added since is kept, and no file but
// this program's own mark, of this user, ever acts.
//
// This file holds the rules, as cases each naming the function that carries
// it out, with the writer's half (UndoMark) and the recovery's start
// (undoKilledSave). The parts: mark_form.h (the mark's form), mark_places.h
// (where marks live and whose they are), mark_bytes.h (reading and writing a
// piece at a time), undo_recovery.cpp and redo_recovery.cpp (the two
// recoveries, recovery.h). Internal to the file module: code outside it uses
// data_file.h. No Qt here.
//
// Words. `before`: the file's size before the killed save. J, the journal:
// every byte the save wrote or was about to write from `before` on, in the
// undo mark. K: the bytes a redo mark puts back at `before`. R: the file's
// bytes from `before` on as the next save finds them (r of them). c: how many
// bytes R shares from its start with J (an undo mark) or K (a redo mark). A
// kill ends a write at its start, its end, or at a page boundary of the file
// (file_steps.h's kPageSize): the system stops a cut write only there, and a
// write inside one page lands whole or not at all.
//
// The writer's half, before each write of an append (DataFileWriter calls it):
// M1 A write is marked when a kill could cut the save there: any write but
//    the last (a kill can come between two), the last when it crosses a page
//    boundary, and every write once the save has a mark (UndoMark::needed).
//    A save of one write inside a page, the practical log's usual one, goes
//    without a mark.
// M2 The first marked write makes the mark before it goes out: header and J
//    so far, synced with its folder, beside the file or in the state folder
//    (mark_places.h's makeMark). Each later one adds its bytes to J, then
//    moves the header on, one sync for both (UndoMark::beforeWrite). The end
//    noted is where the write takes the file, one byte more while more writes
//    are to follow: a kill after a write that was not the last, with all of J
//    landed, still leaves a save to undo (U2).
// M3 The writer keeps a save's last byte back until commit, so that its last
//    write always goes out there, noted as the last (DataFileWriter): once
//    every byte has landed, a kill keeps the save, however it was written.
// M4 Once the lines are synced the mark goes, without a sync of its folder
//    (UndoMark::remove): a mark a power cut brought back finds J there whole
//    (U2). Where it cannot go it is emptied, which counts for nothing; where
//    neither can be done the save is undone. A save undone (a failure) cuts
//    the file back and syncs it before its mark goes; where it cannot, the
//    mark stays, and the next save undoes what this one left
//    (UndoMark::leave).
// M5 Where no mark can be made anywhere, the append gathers its lines and
//    writes them in one call at the end (DataFileWriter): a kill can only cut
//    that one write, and what it leaves is ended as an editor's unended line.
//
// The recovery, at the start of the next append of the file, which holds the
// file: no live save can have left a mark (undoKilledSave):
// F1 Both places are looked at. What a kill while a mark was made leaves is
//    removed (removeLeftovers). A file at a mark's name that is no mark of
//    this program's, of this user or the file's owner, removable by this user
//    and naming the file, is left alone, and the save goes on as if there
//    were none (findMark); one of this program's marks naming another file
//    (one replaced since) is only removed.
// F2 A mark of the file is honoured (U1-U6, R1-R8). What cannot be read,
//    written or synced fails the save and leaves the mark as it was for the
//    next one; so does a file at a mark's name that cannot be looked at (a
//    failing disk: findMark's Unread). Else the file is synced as it stands,
//    then the mark removed, emptied where it cannot be; one that stays after
//    the file was changed fails the save.
// F3 With no memory for the recovery's two pieces (mark_bytes.h), the save
//    goes on as one that found no mark.
//
// An undo mark (honourUndo). "The save's part is x bytes": with nothing after
// them the file is cut back to `before`; else the bytes after them go into the
// mark, which becomes a redo mark (redoFrom), and they are put back (R2).
// U1 The file ends before `before` or before the killed save's last write
//    (its earlier writes all landed): another program cut it. Kept.
// U2 R holds all of J and J ends where the save was heading: the save's bytes
//    all landed, whole lines. Kept. (With more writes to follow, J's length
//    is the save's part.)
// U3 c at or before the last write's start: the save's part is c bytes.
// U4 R parts from J inside the last write: the bytes after c were added, and
//    may begin as the save's next ones did, up to any byte. The save's part
//    ends at the first page boundary after the last line end R and J share,
//    or at the last write's start (startOfParted): a line another program
//    added is never cut, whatever its first bytes.
// U5 R ends inside the last write, at a page boundary: R is the save's part.
// U6 R ends inside the last write elsewhere: the bytes from that write's
//    start may be another program's, beginning as the save's did. The save's
//    part ends at that write's start; the piece after it is kept, ended by
//    the save as an editor's unended line.
// An undo mark this user may not write is not made a redo mark: kept.
//
// A redo mark (honourRedo). It is written before the file is changed (the
// bytes first, synced, then the header that counts them, synced); the
// put-back then cuts the file back to `before` and writes K in pieces that end
// at page boundaries, synced (putBack). So a kill leaves R as it was when the
// redo began, or none of K, K up to a page boundary, or all of K; another
// program may add after that. Where R fits none of these (R1, R3, R6, R7) the
// recovery cannot tell another program's cut from its append: K is put back,
// so that no byte another program added is lost. A line may then stand twice,
// or another program's cut be undone; no byte lost comes before no file made
// longer.
// R1 The file ends before `before`: another program cut it. K goes after
//    its end, its unended last line ended first (appendBack).
// R2 R starts as the file did when the redo began (the save's part, then K or
//    its end): not cut yet. K is put back, the bytes added past `end` since
//    after it (putBack, redoFrom).
// R3 R is a part of that, shorter, ending where no kill ends a write: another
//    program cut it. K is put back as in R2.
// R4 R holds all of K, and maybe more: kept.
// R5 R is a part of K ending where a kill ends the put-back: the rest of K
//    goes after it (writeBack).
// R6 R is a part of K ending where no kill ends a write, with a line end:
//    maybe bytes another program added after a kill, the same as K's next
//    ones (a line ended, a line again). K is put back, R after it (redoFrom).
// R7 R is a part of K ending where no kill ends a write, inside a line:
//    another program cut it. The rest of K goes after it (writeBack).
// R8 R parts from K: the added bytes start as in U4, from the put-back's
//    start (startOfParted); K is put back, they after it (redoFrom).
//
// No recovery writes a byte it did not read, but R1's line end: a hole is
// written as the zeros it reads as (the mark keeps it a hole). A put-back
// that cannot write a piece whole (a full disk) cuts that piece off again, so
// the file ends where a kill could have left it. A replace drops the marks of
// the file it replaces (dropMarksOf).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace kit {

enum class MarkUndo {
    Done,        // nothing to undo, or the killed save undone
    CutFailed,   // the file could not be cut back, or the added bytes not written again
    SyncFailed,  // the file could not be synced
    MarkStayed,  // cut back, but the mark could not be removed
    MarkUnread,  // the file or a mark of it could not be looked at
};

// Before an append: the marks of the file open on fd (O_APPEND) at path,
// honoured (F1-F3).
MarkUndo undoKilledSave(const std::string& path, int fd);

// After a replace: the marks of the file it replaced (as fstat gave it).
void dropMarksOf(const std::string& path, const struct stat& replaced);

// This save's own mark (M1-M4).
class UndoMark {
public:
    UndoMark() = default;
    ~UndoMark();  // closes the mark, leaving it where it is
    UndoMark(const UndoMark&) = delete;
    UndoMark& operator=(const UndoMark&) = delete;

    // M1: whether the write of `size` bytes at the file's `offset` (its end)
    // is marked; `last`: no write follows it.
    bool needed(std::int64_t offset, std::size_t size, bool last) const;
    enum class Noted {
        Yes,      // noted and synced: the write may go out
        Nowhere,  // no mark can be made in either place (M5)
        Failed,   // the mark is there, but could not be moved on
    };
    // M2: notes the write of `bytes` at the file's `offset`, before it goes
    // out, for the save of the file open on fd at path, `before` bytes long
    // when it began.
    Noted beforeWrite(const std::string& path, int fd, std::int64_t before, std::int64_t offset, std::string_view bytes,
                      bool last);
    bool made() const { return fd_ >= 0; }
    // M4: gone for good (emptied where it cannot be removed); false when
    // neither.
    bool remove();
    // Left where it is, for the next save (a save undone that could not put
    // the file back as it was).
    void leave();

private:
    bool make(const std::string& path, int fd, std::int64_t end, std::string_view bytes);

    std::string path_;
    int fd_ = -1;
    std::int64_t before_ = 0;
    std::int64_t length_ = 0;  // J's bytes so far
    std::int64_t last_ = 0;    // where the last write's bytes start in J
    unsigned long long device_ = 0, inode_ = 0;
};

}  // namespace kit
