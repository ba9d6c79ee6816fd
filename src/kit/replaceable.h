// A program-wide service that tests replace: the clock, the prompter, the
// sound. Each keeps one installed instance.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace kit {

template <class Service>
class Replaceable {
public:
    explicit Replaceable(std::function<std::unique_ptr<Service>()> makeDefault)
        : makeDefault_(std::move(makeDefault)) {}

    Service& get() {
        if (!current_) current_ = makeDefault_();
        return *current_;
    }
    // Installs a new instance; returns the previous one.
    std::unique_ptr<Service> replace(std::unique_ptr<Service> next) {
        get();
        std::swap(current_, next);
        return next;
    }

private:
    std::function<std::unique_ptr<Service>()> makeDefault_;
    std::unique_ptr<Service> current_;
};

// Installs a stand-in for the scope of a test and puts the old one back.
template <class Service, class Fake, std::unique_ptr<Service> (*Install)(std::unique_ptr<Service>)>
class ScopedStandIn {
public:
    ScopedStandIn() {
        auto fake = std::make_unique<Fake>();
        current_ = fake.get();
        previous_ = Install(std::move(fake));
    }
    ~ScopedStandIn() { Install(std::move(previous_)); }
    ScopedStandIn(const ScopedStandIn&) = delete;
    ScopedStandIn& operator=(const ScopedStandIn&) = delete;

    Fake* operator->() { return current_; }
    Fake& get() { return *current_; }

private:
    Fake* current_;
    std::unique_ptr<Service> previous_;
};

}  // namespace kit
