// The form of the file module's marks (see undo_mark.h for what they are
// for): a header of fixed width, rewritten in place, then the bytes it
// counts. Reading, writing and checking a header. Internal to the file
// module. No Qt here.
//
// The header is the mark's words, "velmora-undo 2" or "velmora-redo 2" (the
// form's number; a mark of another form, an earlier one included, is not
// ours), then six numbers of 20 digits each, spaces up to its width, and a
// line end:
//   undo: before, end, device, inode, from, length
//   redo: before, end, device, inode, from, length
// What they mean is told at Mark. A header counts as this program's only when
// nothing but spaces follows its numbers and they agree (checkedHeader).
#pragma once

#include <cstddef>
#include <string>

namespace kit::marks {

inline constexpr char kUndoWords[] = "velmora-undo 2";
inline constexpr char kRedoWords[] = "velmora-redo 2";
// The header's fixed width (padded with spaces, ended by a line end): it is
// rewritten in place, and what follows it never moves.
inline constexpr std::size_t kHeaderSize = 160;

enum class Kind { Undo, Redo };

// A mark's header, and the mark open for reading once found.
// Undo: the file was `before` bytes long when the killed save began, and the
// save was heading for `end`; its journal J, every byte it wrote or was about
// to write from `before` on, is `length` bytes at kHeaderSize; its last write
// starts `from` bytes into J.
// Redo: K, the bytes to put back at `before`, is `length` bytes at `from` in
// the mark; the file was `end` bytes long when the redo began.
struct Mark {
    Kind kind = Kind::Undo;
    long long before = -1, end = -1;
    unsigned long long device = 0, inode = 0;
    long long from = 0, length = 0;
    int fd = -1;  // the mark, open for reading (a mark of this file only)

    Mark() = default;
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;
    ~Mark();
    // Redo: how many bytes of the journal, from its start, stood at `before`
    // when the redo began (the killed save's part it drops); when negative,
    // how many bytes at K's start the file did not hold then (the rest of an
    // earlier K not yet put back).
    long long dropped() const { return end - before - length; }
};

// The header of an undo mark with these numbers, padded to its width.
std::string undoHeader(long long before, long long end, unsigned long long device, unsigned long long inode,
                       long long from, long long length);
// The header of the mark as it stands (either kind).
std::string headerOf(const Mark& mark);

// Reads the kHeaderSize bytes of a header of either kind into mark; false
// when they are not one of this program's (checkedHeader).
bool readHeader(const char* text, Mark& mark);

// Whether the numbers read can be those of a mark this program wrote:
// - none negative, and `end` not before `before`;
// - undo: the last write starts inside the journal (from <= length), and the
//   save wrote no more than it headed for (length <= end - before);
// - redo: K starts past the header and the journal's part it drops
//   (dropped() <= from - kHeaderSize).
bool checkedHeader(const Mark& mark);

// Whether the first n bytes of a file (n at most the words' length) are
// those an undo mark starts with: a mark being made is an undo mark.
bool startsAsMark(const char* bytes, std::size_t n);

}  // namespace kit::marks
