// A disk that fills up, for the data-file tests: the data-file writers get
// the first `budget` bytes through (really written), then every write fails
// as on a full disk, until this goes away. SyncFails lets every write through
// and fails the final sync instead, as a disk that reports its lack of room
// only when the data are flushed.
#pragma once

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unistd.h>

#include "kit/data_file.h"

class DiskFullAfter {
public:
    explicit DiskFullAfter(long long budget) {
        auto left = std::make_shared<long long>(budget);
        previous_ = kit::setFileWriteCall([left](int fd, const char* data, long long size) -> long long {
            const long long n = std::min(*left, size);
            if (n <= 0) {
                errno = ENOSPC;
                return -1;
            }
            const long long done = ::write(fd, data, static_cast<size_t>(n));
            if (done > 0) *left -= done;
            return done;
        });
    }
    ~DiskFullAfter() { kit::setFileWriteCall(previous_); }
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;

private:
    kit::FileWriteCall previous_;
};

class SyncFails {
public:
    SyncFails() {
        previous_ = kit::setFileSyncCall([](int) {
            errno = ENOSPC;
            return -1;
        });
    }
    ~SyncFails() { kit::setFileSyncCall(previous_); }
    SyncFails(const SyncFails&) = delete;
    SyncFails& operator=(const SyncFails&) = delete;

private:
    kit::FileSyncCall previous_;
};
