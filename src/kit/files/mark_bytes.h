// How the marks' recovery reads, compares and writes bytes of a data file and
// of its mark: a piece of at most kPiece bytes at a time, in two buffers
// made once, whatever the lengths of the file or the mark (see undo_mark.h).
// Internal to the file module. No Qt here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "kit/files/file_steps.h"
#include "kit/files/mark_form.h"

namespace kit::marks {

// What the recovery reads or writes at a time, whatever the bytes' length.
inline constexpr std::size_t kPiece = 1 << 20;
// What a search answers when the bytes cannot be read.
inline constexpr long long kUnread = -2;

// The recovery's two buffers of one piece each: all the memory it takes.
// Made only once a mark of the file is found: most saves find none. Left
// as they come (not filled first): only what is read into them is touched.
struct Pieces {
    std::unique_ptr<char[]> a = std::make_unique_for_overwrite<char[]>(kPiece);
    std::unique_ptr<char[]> b = std::make_unique_for_overwrite<char[]>(kPiece);
};

// All `size` bytes at `offset`, in as many calls as it takes; false when a
// call fails or moves none.
bool readAt(int fd, long long offset, char* data, std::size_t size);
bool writeAt(int fd, long long offset, std::string_view bytes);

// `size` bytes at `at` in `in`, handed on a piece at a time to put(bytes,
// offset from at); false when they cannot be read or put does not take them.
// Every piece but the last ends where `to` + its end is a page boundary: a
// write of the pieces at the file's offset `to` that a kill stops between two
// of them ends where a kill can end a write.
template <class Put>
bool eachPiece(int in, long long at, long long size, char* buffer, Put put, long long to = 0) {
    for (long long done = 0; done < size;) {
        const long long room = static_cast<long long>(kPiece) - (to + done) % file_calls::kPageSize;
        const std::size_t n = static_cast<std::size_t>(std::min(size - done, room));
        if (!readAt(in, at + done, buffer, n) || !put(std::string_view(buffer, n), done)) return false;
        done += static_cast<long long>(n);
    }
    return true;
}

// Where the last line end of the `size` bytes at `at` in fd stands among
// them; -1 when they hold none, kUnread when they cannot be read.
long long lastLineEnd(int fd, long long at, long long size, Pieces& pieces);

// How many of the `size` bytes at a in fa and at b in fb are the same from
// the start; -1 when they cannot be read.
long long sharedBytes(int fa, long long a, int fb, long long b, long long size, Pieces& pieces);

// Where another program's bytes start in R (the file's bytes from the mark's
// `before` on), when R parts from the bytes the mark holds at `at` (J or K)
// after sharing c of them, inside the write that starts `start` bytes into
// them (J's last write, or the put-back). The added bytes may begin as that
// write's next ones did, up to any byte, a page boundary included; lines of
// one form share a line's start, not whole lines. So they are taken to start
// at the first place a kill can end that write (a page boundary of the file)
// after the last line end the two share; with none up to c, at the write's
// start. kUnread when the mark cannot be read.
long long startOfParted(const Mark& mark, long long at, long long start, long long c, Pieces& pieces);

}  // namespace kit::marks
