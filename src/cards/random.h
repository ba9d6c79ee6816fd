// Random sources for deals: an interface, a seeded generator and a scripted
// source for tests. One generator per screen, seeded once.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace vp {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number uniform in [lo, hi].
    virtual int uniform(int lo, int hi) = 0;
};

class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    int uniform(int lo, int hi) override {
        return std::uniform_int_distribution<int>(lo, hi)(engine_);
    }

private:
    std::mt19937_64 engine_;
};

// Gives its script first (each value clamped into the asked range), then
// goes on from a fixed seed.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> script, std::uint64_t seed = 1)
        : script_(script.begin(), script.end()), rest_(seed) {}
    void append(const std::vector<int>& more) { script_.insert(script_.end(), more.begin(), more.end()); }
    int uniform(int lo, int hi) override;
    std::size_t remaining() const { return script_.size(); }

private:
    std::deque<int> script_;
    SeededRandom rest_;
};

}  // namespace vp
