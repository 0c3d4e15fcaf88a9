// Appends wire values (little-endian integers and floats, length-prefixed UTF-8 strings,
// counted arrays) to a byte buffer.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "protocol/wire_bits.h"

namespace TazmerinServer::Common {

class WireWriter {
public:
    explicit WireWriter(std::vector<std::uint8_t>& buffer) : _buffer(buffer) {}

    void Bool(bool value) { Fixed(static_cast<std::uint8_t>(value ? 1 : 0)); }
    void Byte(std::uint8_t value) { Fixed(value); }
    void Short(std::int16_t value) { Fixed(value); }
    void Int(std::int32_t value) { Fixed(value); }
    void Float(float value) { Fixed(value); }
    void TypeId(std::uint64_t value) { Fixed(value); }
    void Count(std::size_t count) { Fixed(static_cast<std::uint16_t>(count)); }
    // Writes the byte count and the bytes; callers cut packet properties to the string limit.
    void String(std::string_view utf8);

private:
    // Appends the bit pattern of `value`, little-endian. The bytes are assembled in a local array
    // and copied with one call, so that the compiler emits a single store instead of reloading
    // the buffer's pointers after every byte (a byte store may alias them).
    template <class T>
    void Fixed(T value)
    {
        using Bits = WireBits<T>;
        const auto bits = std::bit_cast<Bits>(value);
        std::uint8_t bytes[sizeof(T)];
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
        const std::size_t at = _buffer.size();
        _buffer.resize(at + sizeof(T));
        std::memcpy(_buffer.data() + at, bytes, sizeof(T));
    }

    std::vector<std::uint8_t>& _buffer;
};

} // namespace TazmerinServer::Common
