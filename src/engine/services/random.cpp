#include "engine/services/random.h"

#include "engine/services/sodium_library.h"

#include <cmath>
#include <sodium.h>

namespace Tazmerin::Engine {
namespace {

std::uint64_t SystemSeed()
{
    SodiumReady();
    std::uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    return seed;
}

} // namespace

Random::Random() : Random(SystemSeed()) {}

Random::Random(std::uint64_t seed) : _engine(seed) {}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // 64-bit bounds: the span of two extreme ints does not fit in an int.
    std::uniform_int_distribution<std::int64_t> distribution(minInclusive, std::int64_t{maxExclusive} - 1);
    return static_cast<int>(distribution(_engine));
}

float Random::Range(float minInclusive, float maxInclusive)
{
    // std::lerp is exact at both ends, so the bounds themselves can come out.
    return std::lerp(minInclusive, maxInclusive, Value());
}

float Random::Value()
{
    // 2^24 + 1 equally likely steps, so that both 0 and 1 can come out exactly.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> distribution(0, kSteps);
    return static_cast<float>(distribution(_engine)) / static_cast<float>(kSteps);
}

} // namespace Tazmerin::Engine
