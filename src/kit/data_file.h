// Every file the program writes goes through here: the practical log, the
// simulations' results files, the report templates and the printed PDFs.
//
// Replace: the new content goes to "<name>.tmp" beside the file; every write
// and the final flush are checked, the file is synced, renamed over the old
// one and the folder synced. On any failure the old file is left byte for
// byte as it was and the temporary file is removed. The new file keeps the
// old one's rights, and its owner and group where the system lets this user
// give them (root, or a group of the user's own).
// Append: every byte the file holds is kept, and the new lines go to its true
// end, found once no other save can add to it. A last line without its line
// end (an editor's save) is ended before the new lines: LF after a lone CR,
// CR LF otherwise. The new lines are synced; on any failure the file is cut
// back to its size before the save.
// A save cut short by a crash: an append of more than one small write first
// notes the file's size before it in the hidden file ".<name>.undo" beside
// the file (synced), and removes it once its lines are synced. The next save
// of the file that finds such a mark (no live save can have left it: this
// one holds the file) cuts the file back to that size first, so that no part
// of a record stays; a replace simply drops it. Where no mark can be made (a
// folder that takes no new file), the append gathers its lines and writes
// them in one call at the end: a kill can then only cut that one write, and
// what it leaves is ended as an editor's unended line.
// New file: as Replace, but the temporary file only takes a name that no file
// has yet.
// A stale "<name>.tmp" left by a crash is removed when the file is next saved.
//
// One save of a file at a time, across threads, running copies of the
// program and users: from open to commit or undo a save holds an exclusive
// lock (flock) on the hidden file ".<name>.lock" beside the file, made for
// the save and removed as it ends; a lock taken on a lock file already
// removed is let go and taken again on the new one. Replace and Append also
// lock the file itself, so that a save that cannot make or open the lock
// file (a folder that takes no new file, the name taken by another user's
// file, a link or a folder) still takes turns with every other: a save that
// waited on a file a replace has since put a new one in place of (or a
// failed save removed) tries again on the file there now, and a replace
// holds its new file until it has ended. With no lock file and no file yet,
// the folder is locked while the file is made; a new file under such a name
// counts as taken while its temporary file is there. A save that finds a
// lock taken waits, looking again every few milliseconds, and fails as
// Cancelled when its stop flag is set meanwhile; a new file fails at once as
// Exists (the name is being taken). On a file system without locks the save
// goes on unguarded.
// Replace and Append refuse, as Open and leaving it as it is, a file the user
// may not write and one with no write right for anyone, whoever runs the
// program (root included); Replace refuses a link to nothing too. A link to
// a file is written through.
//
// Only regular files are opened: a folder, pipe or device at the path is
// refused at once (nothing ever waits on a pipe). Plain POSIX calls, no GUI:
// a writer may run on a worker thread.
#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QFile;

namespace kit {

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

// The calls the writers make to put bytes on the disk, as ::write and
// ::fsync: tests install ones that fail part-way (a full disk) or at the
// final sync. An empty function restores the plain call; each returns the
// previous one. A writer takes the calls in force when it opens.
using FileWriteCall = std::function<long long(int fd, const char* data, long long size)>;
using FileSyncCall = std::function<int(int fd)>;
FileWriteCall setFileWriteCall(FileWriteCall call);
FileSyncCall setFileSyncCall(FileSyncCall call);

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
    enum class Held { Yes, NoLocks, Failed };
    bool lock();
    Held waitForLock(int fd, bool failAtOnce = false);
    bool guardFile();
    bool guardFolder();
    void unlock();
    bool openReplace();
    bool openAppend();
    void endLastLine();
    bool finishTemporary();
    bool publish(const std::string& name);
    bool makeMark();
    bool undoCutSave();
    bool removeMark();
    void undo();

    const std::atomic<bool>* stop_ = nullptr;
    FileWriteCall writeCall_;
    FileSyncCall syncCall_;
    Mode mode_ = Mode::Replace;
    std::string target_, temporary_;
    int fd_ = -1;
    int lockFd_ = -1;  // holds the file's lock from open to commit or undo
    std::string lockPath_;  // the lock file, once its lock is held
    int guardFd_ = -1;  // the file itself (or, missing, its folder) held locked
    int newGuardFd_ = -1;  // Replace: the new file, held locked until the save ends
    std::string markPath_;  // Append: notes the size to cut back to
    bool marked_ = false;  // this save's mark is on the disk
    bool noMark_ = false;  // no mark could be made: the append goes out in one write
    std::string buffer_;
    std::int64_t oldSize_ = -1;  // Append: the size to cut back to
    std::string_view lineEnd_;  // Append: ends the file's unended last line
    unsigned oldPermissions_ = 0;
    unsigned oldOwner_ = 0, oldGroup_ = 0;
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
