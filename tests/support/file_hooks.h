// The file module's calls with a test's own syncs and writes: a layer
// (kit/files/file_calls.h) whose fsync and write go through the functions given,
// the plain calls where none is given. FileHooks installs one for a scope;
// saves opened meanwhile keep it to their end.
#pragma once

#include <functional>
#include <sys/types.h>
#include <utility>

#include "kit/files/file_calls.h"
#include "kit/files/file_calls_testing.h"

class HookedCalls : public kit::file_calls::Layer {
public:
    using Sync = std::function<int(int fd)>;
    using Write = std::function<ssize_t(int fd, const char* data, size_t size)>;

    explicit HookedCalls(Sync sync, Write write = {}) : sync_(std::move(sync)), write_(std::move(write)) {}

    int fsync(int fd) override { return sync_ ? sync_(fd) : Layer::fsync(fd); }
    ssize_t write(int fd, const void* data, size_t size) override {
        return write_ ? write_(fd, static_cast<const char*>(data), size) : Layer::write(fd, data, size);
    }

private:
    Sync sync_;
    Write write_;
};

using FileHooks = kit::file_calls::ScopedLayer<HookedCalls>;
