// Reading, writing and checking the marks' headers (see mark_form.h).
#include "kit/files/mark_form.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kit/files/file_steps.h"

namespace kit::marks {
namespace {

std::string headerText(const char* words, long long a, long long b, unsigned long long device, unsigned long long inode,
                       long long c, long long d) {
    char out[kHeaderSize + 1];
    // Zero padding to 20 digits keeps every field at one width whatever its value: 4096 is written
    // as 00000000000000004096.
    const int n = std::snprintf(out, sizeof out, "%s %020lld %020lld %020llu %020llu %020lld %020lld", words, a, b, device,
                                inode, c, d);
    std::string text(out, static_cast<std::size_t>(std::max(n, 0)));
    // Spaces fill up to the last byte, which is the line end that readHeader looks for first.
    text.resize(kHeaderSize - 1, ' ');
    return text + '\n';
}

}  // namespace

Mark::~Mark() { file_calls::closeHeld(fd); }

std::string undoHeader(long long before, long long end, unsigned long long device, unsigned long long inode,
                       long long from, long long length) {
    return headerText(kUndoWords, before, end, device, inode, from, length);
}

std::string headerOf(const Mark& m) {
    return headerText(m.kind == Kind::Undo ? kUndoWords : kRedoWords, m.before, m.end, m.device, m.inode, m.from, m.length);
}

// Takes kHeaderSize bytes at `text`. The mark's fields may be partly overwritten even when this
// answers false, so they count only after true.
bool readHeader(const char* text, Mark& mark) {
    if (text[kHeaderSize - 1] != '\n') return false;
    const bool undo = std::strncmp(text, kUndoWords, sizeof kUndoWords - 1) == 0;
    if (!undo && std::strncmp(text, kRedoWords, sizeof kRedoWords - 1) != 0) return false;
    mark.kind = undo ? Kind::Undo : Kind::Redo;
    int used = 0;
    // Both kinds are read from the same offset, so kUndoWords and kRedoWords must be equally long.
    // %n is not counted among the six results; it tells where the numbers ended, and only spaces
    // may follow up to the line end.
    if (std::sscanf(text + sizeof kUndoWords - 1, " %lld %lld %llu %llu %lld %lld%n", &mark.before, &mark.end,
                    &mark.device, &mark.inode, &mark.from, &mark.length, &used) != 6)
        return false;
    for (std::size_t i = sizeof kUndoWords - 1 + static_cast<std::size_t>(used); i < kHeaderSize - 1; ++i)
        if (text[i] != ' ') return false;
    return checkedHeader(mark);
}

bool checkedHeader(const Mark& mark) {
    if (mark.before < 0 || mark.length < 0 || mark.from < 0 || mark.end < mark.before) return false;
    // With before 100 and end 250, an undo mark may have a length of up to 150, and `from` lies
    // between 0 and that length.
    if (mark.kind == Kind::Undo) return mark.from <= mark.length && mark.length <= mark.end - mark.before;
    const long long kHeader = static_cast<long long>(kHeaderSize);
    return mark.from >= kHeader && mark.dropped() <= mark.from - kHeader;
}

bool startsAsMark(const char* bytes, std::size_t n) {
    // Zero bytes count as a start; more bytes than the words have do not. The length test comes
    // first so that memcmp stays within kUndoWords.
    return n <= sizeof kUndoWords - 1 && std::memcmp(bytes, kUndoWords, n) == 0;
}

}  // namespace kit::marks
