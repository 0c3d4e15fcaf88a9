// Random numbers for game effects (shuffles, pauses, picks): fast, not for secrets. Seed it for
// repeatable tests; the default seed comes from the system's secure random source.
#pragma once

#include <cstdint>
#include <random>

namespace Tazmerin::Engine {

class Random {
public:
    Random();
    explicit Random(std::uint64_t seed);

    // A whole number from `minInclusive` up to but excluding `maxExclusive`; `minInclusive`
    // when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A number between the two bounds, both included; the bounds may come in either order.
    float Range(float minInclusive, float maxInclusive);
    // A number from 0 to 1, both included.
    float Value();

private:
    std::mt19937_64 _engine;
};

} // namespace Tazmerin::Engine
