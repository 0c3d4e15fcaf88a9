// The random engine of a match and of its bots: the 32-bit Mersenne Twister with the standard's
// parameters, which gives std::mt19937's numbers from the same seed, but keeps its state in 32-bit
// words (std::mt19937 keeps 624 of the platform's uint_fast32_t, 64-bit here): 2.5 KiB instead of
// 5 KiB, for each of the thousands of matches and bots a server runs.
#pragma once

#include <cstdint>
#include <random>

namespace Tazmerin::Server {

using MatchRandom = std::mersenne_twister_engine<std::uint32_t, 32, 624, 397, 31, 0x9908b0df, 11, 0xffffffff, 7,
                                                 0x9d2c5680, 15, 0xefc60000, 18, 1812433253>;

} // namespace Tazmerin::Server
