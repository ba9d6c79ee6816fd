// Every file the program writes goes through here: the practical log, the
// simulations' results files, the report templates and the printed PDFs.
// This page holds the module's promises. Its parts: file_lock.* (one save
// of a file at a time); undo_mark.h, with mark_*.h, recovery.h and the two
// recoveries (an append cut short by a kill undone by the next save, its
// rules as cases); data_file.cpp (the writer: replace, append, new file);
// file_calls.h (every call on the disk, through a layer tests replace) and
// file_steps.h (the plain steps built on them).
//
// Replace: the new content goes to "<name>.tmp" beside the file; every write
// and the final flush are checked, the file is synced, renamed over the old
// one and the folder synced. On any failure the old file is left byte for
// byte as it was and the temporary file is removed. The new file keeps the
// old one's rights, and its owner and group where the system lets this user
// give them (root, or a group of the user's own).
// Append: every byte the file holds is kept, and the new lines go to its true
// end, found once no other save can add to it, and written there (O_APPEND)
// whatever another program adds meanwhile. A last line without its line end
// (an editor's save) is ended before the new lines: LF after a lone CR, CR LF
// otherwise. The new lines are synced; on any failure the file is cut back to
// its size before the save.
// A save cut short by a kill: an append a kill could cut (more than one write,
// or one write that crosses a page boundary of the file: the system may stop
// a cut write there; a write inside one page lands whole or not at all)
// first leaves a synced undo mark (the size before it, the end it is heading
// for and every byte it writes, noted before each write) beside the file, or
// where none fits there in the user's own state folder
// (~/.local/state/velmora), and removes it once its lines are synced; the
// mark takes its name only once it is whole, so that a kill while it is
// being made leaves nothing there that stops a later mark. The next save of
// the file drops whatever part of the killed save is there, so that no part
// of a record stays, and keeps the bytes another program added since (in
// place, as a shell's >>), even when a kill cuts that save short too. A
// killed save whose bytes had all landed is kept, however it wrote them.
// Where it cannot tell a piece of the killed save from another program's
// bytes, it keeps the piece, ended as an editor's unended line. A recovery
// never removes a mark whose bytes another program added are not all in the
// file: where the file fits no place a kill could leave it, it cannot tell
// another program's cut from its append, and puts those bytes back. So every
// byte another program added is kept; a piece of the killed save may be kept
// with them, a line may stand twice, or another program's cut be undone
// (the file made longer). It takes bounded memory whatever the file or the
// mark holds. Only this program's own mark, of this user or the file's
// owner, naming this very file and removable by this user, is ever honoured:
// any other file at a mark's name is left alone and never stops a save (but
// an empty one of this user's, which counts for nothing, is removed). A
// replace drops the marks of the file it replaces. Where no mark can be made
// anywhere, the append gathers its lines and writes them in one call at the
// end: a kill can then only cut that one write, and what it leaves is ended
// as an editor's unended line. The rules, case by case: undo_mark.h.
// New file: as Replace, but the temporary file only takes a name that no file
// has yet.
// A stale "<name>.tmp" left by a crash is removed when the file is next saved.
//
// One save of a file at a time, across threads, running copies of the
// program and users, from open to commit or undo, in any folder (how:
// file_lock.h). A save that finds the file taken waits, and fails as
// Cancelled when its stop flag is set meanwhile; a new file fails at once as
// Exists (the name is being taken). On a file system without locks the save
// goes on unguarded.
// Replace and Append refuse, as Open and leaving it as it is, a file the user
// may not write and one with no write right for anyone, whoever runs the
// program (root included); Replace refuses a link to nothing too. A link to
// a file is written through.
//
// Only regular files are opened: a folder, pipe or device at the path is
// refused at once (nothing ever waits on a pipe). Plain POSIX calls, no GUI
// (each through the layer of file_calls.h, which tests replace): a writer
// may run on a worker thread.
#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>

class QFile;

namespace kit {

class FileLock;  // file_lock.h
class UndoMark;  // undo_mark.h
namespace file_calls {
class Layer;  // file_calls.h
}

enum class FileFailure {
    None,
    Missing,     // no file at the path (reading)
    NotRegular,  // a folder, pipe or device stands at the path
    Open,        // cannot be opened or created (missing folder, no right)
    Write,       // a write failed (a full disk)
    Sync,        // the final flush to the disk failed
    Rename,      // the new file could not be put in place
    Exists,      // a new file: that name is taken
    Cancelled,   // the caller stopped the save
};

class DataFileWriter {
public:
    enum class Mode { Replace, Append, CreateNew };

    // stop: when set (by any thread), the save fails as Cancelled at the
    // next line and is undone.
    explicit DataFileWriter(const std::atomic<bool>* stop = nullptr);
    ~DataFileWriter();  // a save not committed is undone
    DataFileWriter(const DataFileWriter&) = delete;
    DataFileWriter& operator=(const DataFileWriter&) = delete;

    bool open(const QString& path, Mode mode);
    // Bytes as they are. In Append mode the caller ends its last line, else
    // the next append ends it.
    bool write(std::string_view bytes);
    // The line and CR LF.
    bool writeLine(std::string_view line);
    // Puts the save in place; false, with the old file as it was, on any
    // failure.
    bool commit();
    // CreateNew only: puts the file in place under another name, never
    // replacing a file; false with failure() Exists when the name is taken,
    // and the content is kept for a further try.
    bool commitAs(const QString& path);
    FileFailure failure() const { return failure_; }

private:
    bool fail(FileFailure f);
    bool cancelled() const;
    bool flushBuffer(bool last);
    bool writeBuffer(std::size_t size);
    bool openReplace();
    bool openAppend();
    void endLastLine();
    bool finishTemporary();
    bool publish(const std::string& name);
    void undo();

    const std::atomic<bool>* stop_ = nullptr;
    std::shared_ptr<file_calls::Layer> calls_;  // the calls this save makes, taken when it opens
    Mode mode_ = Mode::Replace;
    std::string target_, temporary_;
    int fd_ = -1;
    std::unique_ptr<FileLock> lock_;  // held from open to commit or undo
    std::unique_ptr<UndoMark> mark_;  // Append: this save's mark, once made
    bool noMark_ = false;  // no mark could be made: the append goes out in one write
    std::string buffer_;
    std::size_t flushAt_ = 0;  // the buffer goes to the disk at this size
    std::int64_t oldSize_ = -1;  // Append: the size to cut back to
    std::string_view lineEnd_;  // Append: ends the file's unended last line
    struct stat old_ {};  // Replace: the file replaced
    bool existed_ = false, created_ = false, active_ = false, temporaryDone_ = false;
    FileFailure failure_ = FileFailure::None;
};

// A writer seen as a write-only device, for code that writes to one (the PDF
// writer). A failed write makes the writer's commit fail.
class DataFileDevice : public QIODevice {
public:
    explicit DataFileDevice(DataFileWriter& writer);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    DataFileWriter& writer_;
};

// One-call forms. content is written whole; for appendLines it must be whole
// lines, each ended by its line end (empty content only makes sure the file
// exists, created empty when missing).
FileFailure replaceFile(const QString& path, QByteArrayView content);
FileFailure appendLines(const QString& path, QByteArrayView lines);
// A new file under path; Exists when a file of that name is there.
FileFailure createNewFile(const QString& path, QByteArrayView content);

// Opens path for reading, only when it is a regular file, without ever
// waiting (a pipe is refused, not opened for good).
FileFailure openForReading(QFile& file, const QString& path);

// A short sentence for the user when a file is not a regular file.
QString notRegularFileText(const QString& fileName);

}  // namespace kit
