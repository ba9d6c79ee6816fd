// The writer's half of the marks and the recovery's start (see undo_mark.h).
#include "kit/files/undo_mark.h"

#include <cerrno>
#include <new>
#include <unistd.h>

#include "kit/files/file_calls.h"
#include "kit/files/file_steps.h"
#include "kit/files/mark_places.h"
#include "kit/files/recovery.h"

namespace kit {
namespace {

using file_calls::os;
using namespace marks;

MarkUndo undoOf(Outcome o) {
    return o == Outcome::CutFailed ? MarkUndo::CutFailed : o == Outcome::SyncFailed ? MarkUndo::SyncFailed : MarkUndo::Done;
}

}  // namespace

MarkUndo undoKilledSave(const std::string& path, int fd) {
    struct stat file {};
    if (os().fstat(fd, &file) != 0) return MarkUndo::MarkUnread;
    try {
        for (const std::string& markPath : {besideMarkPath(path), stateMarkPath(file.st_dev, file.st_ino, false)}) {
            removeLeftovers(markPath);
            Mark mark;
            const Found found = findMark(markPath, file, mark);
            if (found == Found::Unread) return MarkUndo::MarkUnread;
            if (found == Found::Nothing) continue;
            if (found == Found::OtherFile) {
                removeMarkAt(markPath);
                continue;
            }
            Pieces pieces;  // only once a mark of this file is found: most saves find none
            const Outcome done = mark.kind == Kind::Undo ? honourUndo(markPath, fd, file.st_size, mark, pieces)
                                                         : honourRedo(markPath, fd, file.st_size, mark, pieces);
            if (done == Outcome::CutFailed || done == Outcome::SyncFailed) return undoOf(done);
            if (done == Outcome::Kept && os().fsync(fd) != 0) return MarkUndo::SyncFailed;
            // After a change, a mark that stayed would act again at the next
            // save; one that tells nothing of the file as it is now goes too.
            if (!removeMarkAt(markPath) && done == Outcome::Changed) return MarkUndo::MarkStayed;
            if (done == Outcome::Changed && os().fstat(fd, &file) != 0) return MarkUndo::Done;
        }
    } catch (const std::bad_alloc&) {
        // F3: the save goes on as one that found no mark.
    }
    return MarkUndo::Done;
}

void dropMarksOf(const std::string& path, const struct stat& replaced) {
    for (const std::string& markPath : {besideMarkPath(path), stateMarkPath(replaced.st_dev, replaced.st_ino, false)}) {
        removeLeftovers(markPath);
        Mark mark;
        const Found found = findMark(markPath, replaced, mark);
        if (found == Found::ThisFile || found == Found::OtherFile) removeMarkAt(markPath);
    }
}

UndoMark::~UndoMark() { file_calls::closeHeld(fd_); }

bool UndoMark::needed(std::int64_t offset, std::size_t size, bool last) const {
    if (!last || made()) return true;
    // The last write, unmarked so far: marked only when it crosses a page
    // boundary, where a kill may leave a part of it.
    const std::int64_t page = file_calls::kPageSize;
    return size > 0 && offset / page != (offset + static_cast<std::int64_t>(size) - 1) / page;
}

UndoMark::Noted UndoMark::beforeWrite(const std::string& path, int fd, std::int64_t before, std::int64_t offset,
                                      std::string_view bytes, bool last) {
    const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size()) + (last ? 0 : 1);
    if (!made()) {
        before_ = before;
        return make(path, fd, end, bytes) ? Noted::Yes : Noted::Nowhere;
    }
    // The bytes first, then the header that counts them: a kill between
    // leaves a mark that still tells the truth. One sync for both.
    if (!writeAt(fd_, static_cast<long long>(kHeaderSize) + length_, bytes)) return Noted::Failed;
    last_ = length_;
    length_ += static_cast<std::int64_t>(bytes.size());
    const bool noted = writeAt(fd_, 0, undoHeader(before_, end, device_, inode_, last_, length_)) && os().fsync(fd_) == 0;
    return noted ? Noted::Yes : Noted::Failed;
}

bool UndoMark::make(const std::string& path, int fd, std::int64_t end, std::string_view bytes) {
    struct stat file {};
    if (os().fstat(fd, &file) != 0) return false;
    device_ = file.st_dev;
    inode_ = file.st_ino;
    last_ = 0;
    length_ = static_cast<std::int64_t>(bytes.size());
    fd_ = makeMark(path, device_, inode_, undoHeader(before_, end, device_, inode_, last_, length_) + std::string(bytes),
                   path_);
    return made();
}

void UndoMark::leave() { file_calls::closeHeld(fd_); }

bool UndoMark::remove() {
    if (fd_ < 0) return true;
    file_calls::closeHeld(fd_);
    if (os().unlink(path_.c_str()) == 0 || errno == ENOENT) return true;
    return removeMarkAt(path_);  // emptied where it cannot be removed
}

}  // namespace kit
