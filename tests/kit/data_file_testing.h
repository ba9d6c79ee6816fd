// What the file module's tests share: files read and written as they are,
// numbered lines, child processes (another running copy, another user, a
// save killed at a chosen point) and the fixture with its own folders.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "kit/files/data_file.h"
#include "kit/files/file_steps.h"
#include "support/file_hooks.h"
#include "support/hang_guard.h"

namespace data_file_testing {

using kit::DataFileWriter;
using kit::FileFailure;
using Mode = kit::DataFileWriter::Mode;

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// n numbered lines "t<i>,<filler>" ended by CR LF, from `from` on.
inline QByteArray numberedLines(int from, int n, int filler = 20) {
    QByteArray out;
    for (int i = from; i < from + n; ++i) out += "\"t" + QByteArray::number(i) + "\"," + QByteArray(filler, 'x') + "\r\n";
    return out;
}

inline std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

inline struct stat statOf(const QString& path) {
    struct stat st {};
    if (::stat(local(path).c_str(), &st) != 0) st.st_mode = 0;
    return st;
}


// A mark's header in this program's form, with `extra` after its numbers.
inline QByteArray markHeader(long long before, long long end, const struct stat& st, long long from, long long length,
                      const char* extra = "") {
    char text[300];
    const int n = std::snprintf(text, sizeof text, "velmora-undo 2 %020lld %020lld %020llu %020llu %020lld %020lld%s",
                                before, end, static_cast<unsigned long long>(st.st_dev),
                                static_cast<unsigned long long>(st.st_ino), from, length, extra);
    QByteArray header(text, n);
    if (header.size() < 159) header.append(159 - header.size(), ' ');
    return header + "\n";
}

// Another program adds bytes at the file's end in place, taking no lock (a
// shell's >>, a logger).
inline void appendInPlace(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(local(path).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
    ::close(fd);
}

// Runs `work` in a child process and returns its id; the child's exit code is
// what `work` returns. The child leaves by _exit: nothing of the test
// program's own runs twice.
inline pid_t inChild(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(work());
    return child;
}

// The exit code of a child, or -1 when it did not exit of itself; a child
// still running at the hang limit fails the test, and is killed.
inline int exitCodeOf(pid_t child) {
    int status = 0;
    if (child < 0) return -1;
    if (!testing_support::waitForChild(child, &status)) {
        ADD_FAILURE() << "a child process of the test had not ended at the hang limit";
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child's exit code when it cannot give up root's rights.
constexpr int kNoRightsDropped = 100;
constexpr uid_t kNobody = 65534;

// In a child run as root: from here on the rights of nobody (65534).
inline bool dropRights() { return ::geteuid() != 0 || (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0); }

// The lines, each without its line end (CR LF), as a streamed save writes them.
inline std::vector<std::string> splitLines(const QByteArray& lines) {
    std::vector<std::string> out;
    for (const QByteArray& line : lines.split('\n'))
        if (!line.isEmpty()) out.emplace_back(line.constData(), static_cast<std::size_t>(line.size() - 1));
    return out;
}

// The lines written line by line through one writer (the large
// differing-hands file).
inline FileFailure saveStreamed(const QString& target, Mode mode, const std::vector<std::string>& lines) {
    DataFileWriter w;
    bool ok = w.open(target, mode);
    for (const std::string& line : lines) ok = ok && w.writeLine(line);
    return ok && w.commit() ? FileFailure::None : w.failure();
}

// The lines written as one save: whole, or streamed line by line.
inline FileFailure save(const QString& target, Mode mode, const QByteArray& lines, bool streamed) {
    if (!streamed) return mode == Mode::Replace ? kit::replaceFile(target, lines) : kit::appendLines(target, lines);
    return saveStreamed(target, mode, splitLines(lines));
}

// Where a killed append stops: in the middle of its write call `atWrite`
// (from 0; the calls before it go through whole) at a page boundary of the
// file, as the system stops a write cut by a kill (the last one before its
// middle, or its first one when `atFirstPage`; half way when the write
// crosses none), or before any byte of it
// when `writesNothing`; with every line written, at the sync of its lines;
// or at the sync of its undo mark `atMarkSync` (from 0: the mark made, then
// each moving on before a write); or, with `atMarkRemoval`, as its lines are
// synced and its mark is about to go; or, with `fileLimit` set, at the first
// write that takes any file of the save past that many bytes (the mark as it
// is being made: the data file is written only once it is there), by the
// system's own signal for it.
struct KillPoint {
    int atWrite = 0;
    bool writesNothing = false;
    bool atFirstPage = false;
    bool atDataSync = false;
    int atMarkSync = -1;
    bool atMarkRemoval = false;
    long long fileLimit = -1;
    bool asNobody = false;  // the append runs with nobody's rights
    QString stateHome;      // the append's XDG_STATE_HOME, when not empty

    static KillPoint inWrite(int n) {
        KillPoint at;
        at.atWrite = n;
        return at;
    }
    static KillPoint beforeWrite(int n) {
        KillPoint at = inWrite(n);
        at.writesNothing = true;
        return at;
    }
    static KillPoint atSync() {
        KillPoint at;
        at.atDataSync = true;
        return at;
    }
    static KillPoint atMarksSync(int n) {
        KillPoint at;
        at.atMarkSync = n;
        return at;
    }
    static KillPoint atMarksRemoval() {
        KillPoint at;
        at.atMarkRemoval = true;
        return at;
    }
    static KillPoint pastFileSize(long long limit) {
        KillPoint at;
        at.fileLimit = limit;
        return at;
    }
};

// Appends `lines` to `file` in a child process that is killed at `at`; empty
// when it was, else what happened instead.
inline std::string killDuringAppend(const QString& file, const QByteArray& lines, bool streamed, const KillPoint& at) {
    int cutting[2], never[2];
    if (::pipe(cutting) != 0 || ::pipe(never) != 0) return "no pipe";
    const std::string path = local(file);
    const pid_t child = inChild([&] {
        ::close(cutting[0]);
        ::close(never[1]);
        if (at.asNobody && !dropRights()) return kNoRightsDropped;
        if (!at.stateHome.isEmpty()) ::setenv("XDG_STATE_HOME", local(at.stateHome).c_str(), 1);
        const auto stopHere = [&] {
            // The test kills this process here.
            if (::write(cutting[1], "x", 1) != 1) ::_exit(4);
            char none = 0;
            while (::read(never[0], &none, 1) != 0) {
            }
            ::_exit(5);
        };
        int calls = 0;
        if (at.fileLimit >= 0) {
            const rlimit noCore{0, 0};
            const rlimit size{static_cast<rlim_t>(at.fileLimit), RLIM_INFINITY};
            if (::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::setrlimit(RLIMIT_FSIZE, &size) != 0) return 7;
            ::signal(SIGXFSZ, SIG_DFL);
        } else if (at.atMarkRemoval) {
            // Stops at the removal of the save's mark: its name ends ".undo".
            class StopAtMarkRemoval : public kit::file_calls::Layer {
            public:
                explicit StopAtMarkRemoval(std::function<void()> stop) : stop_(std::move(stop)) {}
                int unlink(const char* name) override {
                    if (std::string_view(name).ends_with(".undo")) stop_();
                    return Layer::unlink(name);
                }

            private:
                std::function<void()> stop_;
            };
            kit::file_calls::install(std::make_shared<StopAtMarkRemoval>(stopHere));
        } else if (at.atDataSync || at.atMarkSync >= 0) {
            kit::file_calls::install(std::make_shared<HookedCalls>([&](int fd) {
                struct stat synced {};
                const bool isData = ::fstat(fd, &synced) == 0 && kit::file_calls::sameFile(fd, path);
                if (at.atDataSync ? isData : S_ISREG(synced.st_mode) && !isData && calls++ == at.atMarkSync) stopHere();
                return ::fsync(fd);
            }));
        } else {
            const auto cutWrite = [&](int fd, const char* data, size_t size) -> ssize_t {
                // Only the data file's writes count: a mark's go through.
                if (!kit::file_calls::sameFile(fd, path) || calls++ < at.atWrite) return ::write(fd, data, size);
                struct stat st {};
                if (::fstat(fd, &st) != 0) ::_exit(3);
                constexpr long long kPage = kit::file_calls::kPageSize;
                const long long middle = st.st_size + size / 2, page = middle - middle % kPage;
                const long long first = (st.st_size / kPage + 1) * kPage;
                const long long part = at.writesNothing                                     ? 0
                                       : at.atFirstPage && first < st.st_size + (long long)size ? first - st.st_size
                                       : page > st.st_size                                  ? page - st.st_size
                                                                                            : size / 2;
                if (::write(fd, data, static_cast<size_t>(part)) != part) ::_exit(3);
                stopHere();
                return -1;
            };
            kit::file_calls::install(std::make_shared<HookedCalls>(HookedCalls::Sync(), cutWrite));
        }
        save(file, Mode::Append, lines, streamed);
        return 6;  // never stopped
    });
    ::close(cutting[1]);
    ::close(never[0]);
    char cut = 0;
    const bool answered = child >= 0 && testing_support::waitForReadable(cutting[0]);
    const bool reached = answered && ::read(cutting[0], &cut, 1) == 1;
    if (child >= 0) ::kill(child, SIGKILL);
    int status = 0;
    if (child >= 0) testing_support::waitForChild(child, &status);
    if (child >= 0 && !answered) return "the append neither reached its kill nor ended at the hang limit";
    ::close(cutting[0]);
    ::close(never[1]);
    if (reached) return {};
    if (at.fileLimit >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) return {};
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoRightsDropped) return "rights cannot be dropped here";
    return "the append ended before it was killed (status " + std::to_string(status) + ")";
}

class DataFileTest : public ::testing::Test {
protected:
    // Marks that fit nowhere beside a file go to the test's own state folder.
    void SetUp() override {
        hadState_ = qEnvironmentVariableIsSet("XDG_STATE_HOME");
        previousState_ = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    }
    void TearDown() override {
        if (hadState_) qputenv("XDG_STATE_HOME", previousState_);
        else qunsetenv("XDG_STATE_HOME");
    }

    QString path(const QString& name = QStringLiteral("kitaiti001.csv")) const { return dir.filePath(name); }
    // Everything in the folder, hidden files (a lock, a temporary file) too.
    static QStringList entriesOf(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QStringList entries() const { return entriesOf(dir.path()); }
    // The marks in the test's state folder.
    QStringList stateMarks() const { return entriesOf(state.filePath("velmora")); }
    // A state folder for nobody's saves, nobody's own.
    QString nobodysStateHome() const {
        const QString home = state.filePath("nobody");
        QDir().mkpath(home);
        ::chmod(local(state.path()).c_str(), 0755);
        [[maybe_unused]] const int given = ::chown(local(home).c_str(), kNobody, kNobody);
        return home;
    }

    QTemporaryDir dir, state;

private:
    bool hadState_ = false;
    QByteArray previousState_;
};

}  // namespace data_file_testing
