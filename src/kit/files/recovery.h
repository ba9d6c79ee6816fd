// The recovery of a killed save from its mark, shared by the undo and the
// redo recovery (undo_recovery.cpp, redo_recovery.cpp); the cases each
// carries out are told in undo_mark.h. Internal to the file module. No Qt
// here.
#pragma once

#include <string>

#include "kit/files/mark_bytes.h"
#include "kit/files/mark_form.h"

namespace kit::marks {

// What a mark of the file leads to.
enum class Outcome {
    Kept,        // the file stays as it is (synced before the mark goes)
    Changed,     // the file was cut or written, and synced
    CutFailed,   // what the recovery needs could not be read or written: the mark stays
    SyncFailed,  // the change could not be synced: the mark stays
};

// The file open on fd (O_APPEND, `size` bytes long), with an undo mark of
// it at path (cases U1-U6).
Outcome honourUndo(const std::string& path, int fd, long long size, const Mark& mark, Pieces& pieces);
// ... with a redo mark of it at path (cases R1-R8).
Outcome honourRedo(const std::string& path, int fd, long long size, const Mark& mark, Pieces& pieces);

// The redo mark at path made anew from `mark` (redo or undo), before the
// file is changed, then put through: K becomes `putLength` bytes of the mark
// at `putFrom` followed by the file's bytes from `keptFrom` to its end,
// `size`, to be put back at `before`. The new bytes go into the mark first,
// synced, then the header that counts them, synced: a kill between leaves
// the mark as it was. An undo mark this user may not write is left as it is
// and nothing is cut (Kept).
Outcome redoFrom(const std::string& path, const Mark& mark, long long before, long long keptFrom, long long size,
                 long long putFrom, long long putLength, Pieces& pieces, int fd);

}  // namespace kit::marks
