// The unsigned integer as wide as a fixed-width wire value, whose bits carry it little-endian.
#pragma once

#include <cstdint>
#include <type_traits>

namespace TazmerinServer::Common {

template <class T>
using WireBits = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                 std::conditional_t<sizeof(T) == 2, std::uint16_t,
                 std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

} // namespace TazmerinServer::Common
