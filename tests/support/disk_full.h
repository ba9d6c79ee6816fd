// A disk that fills up, for the data-file tests: the file module gets the
// first `budget` bytes through (really written), then every write fails as
// on a full disk, until this goes away. SyncFails lets every write through
// and fails every sync instead, as a disk that reports its lack of room only
// when the data are flushed.
#pragma once

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unistd.h>

#include "support/file_hooks.h"

class DiskFullAfter {
public:
    explicit DiskFullAfter(long long budget)
        : hooks_(HookedCalls::Sync(), [left = std::make_shared<long long>(budget)](int fd, const char* data,
                                                                                   size_t size) -> ssize_t {
              const long long n = std::min(*left, static_cast<long long>(size));
              if (n <= 0) {
                  errno = ENOSPC;
                  return -1;
              }
              const ssize_t done = ::write(fd, data, static_cast<size_t>(n));
              if (done > 0) *left -= done;
              return done;
          }) {}

private:
    FileHooks hooks_;
};

class SyncFails {
public:
    SyncFails()
        : hooks_([](int) {
              errno = ENOSPC;
              return -1;
          }) {}

private:
    FileHooks hooks_;
};
