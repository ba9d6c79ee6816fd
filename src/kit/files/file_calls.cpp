// The layer the file module's calls go through (see file_calls.h), and its
// replacement by tests (file_calls_testing.h).
#include "kit/files/file_calls.h"

#include <mutex>
#include <utility>

#include "kit/files/file_calls_testing.h"

namespace kit::file_calls {
namespace {

std::mutex& installedMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<Layer>& installedLayer() {
    static std::shared_ptr<Layer> layer = std::make_shared<Layer>();
    return layer;
}

}  // namespace

std::shared_ptr<Layer> installed() {
    std::lock_guard lock(installedMutex());
    return installedLayer();
}

Layer& os() {
    if (detail::inUse) return *detail::inUse;
    // Outside a save: the installed layer, kept by installedLayer() until a
    // test replaces it.
    std::lock_guard lock(installedMutex());
    return *installedLayer();
}

std::shared_ptr<Layer> install(std::shared_ptr<Layer> layer) {
    if (!layer) layer = std::make_shared<Layer>();
    std::lock_guard lock(installedMutex());
    std::swap(installedLayer(), layer);
    return layer;
}

}  // namespace kit::file_calls
