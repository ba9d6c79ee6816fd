// For tests only: another layer for the file module's calls (file_calls.h),
// one that fails a call part-way (a full disk), holds it, or stops the
// process there as a kill would. A writer takes the layer installed when it
// opens and keeps it to its end. No Qt here.
#pragma once

#include <memory>
#include <utility>

#include "kit/files/file_calls.h"

namespace kit::file_calls {

// Installs `layer` for the saves opened from now on (the plain one when
// empty); returns the one it replaces.
std::shared_ptr<Layer> install(std::shared_ptr<Layer> layer);

// A layer of type L installed for the scope, the one before put back at its
// end. Saves still under way keep theirs to their end.
template <class L>
class ScopedLayer {
public:
    template <class... Args>
    explicit ScopedLayer(Args&&... args) : layer_(std::make_shared<L>(std::forward<Args>(args)...)) {
        previous_ = install(layer_);
    }
    ~ScopedLayer() { install(std::move(previous_)); }
    ScopedLayer(const ScopedLayer&) = delete;
    ScopedLayer& operator=(const ScopedLayer&) = delete;

    L* operator->() const { return layer_.get(); }
    L& get() const { return *layer_; }

private:
    std::shared_ptr<L> layer_;
    std::shared_ptr<Layer> previous_;
};

}  // namespace kit::file_calls
