// Writes wire values (little-endian integers and floats, length-prefixed UTF-8 strings,
// counted arrays) into space the caller has reserved for them: no value checks for room or
// grows anything, so each field is a store or a copy through a pointer. The caller reserves
// exactly what it will write (see EncodedSize in field_codec.h).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "protocol/wire_bits.h"

namespace TazmerinServer::Common {

class WireWriter {
public:
    explicit WireWriter(std::uint8_t* at) : _at(at) {}

    void Bool(bool value) { Fixed(static_cast<std::uint8_t>(value ? 1 : 0)); }
    void Byte(std::uint8_t value) { Fixed(value); }
    void Short(std::int16_t value) { Fixed(value); }
    void Int(std::int32_t value) { Fixed(value); }
    void Float(float value) { Fixed(value); }
    void TypeId(std::uint64_t value) { Fixed(value); }
    void Count(std::size_t count) { Fixed(static_cast<std::uint16_t>(count)); }
    // Writes the byte count and the bytes (4 + size bytes); callers cut packet properties to
    // the string limit.
    void String(std::string_view utf8)
    {
        Int(static_cast<std::int32_t>(utf8.size()));
        if (!utf8.empty()) {
            std::memcpy(_at, utf8.data(), utf8.size());
            _at += utf8.size();
        }
    }

    // Where the next value goes.
    std::uint8_t* Position() const { return _at; }

    // Bytes a string takes on the wire.
    static constexpr std::size_t StringSize(std::string_view utf8) { return 4 + utf8.size(); }

private:
    // Stores the bit pattern of `value`, little-endian, with one copy.
    template <class T>
    void Fixed(T value)
    {
        using Bits = WireBits<T>;
        const auto bits = std::bit_cast<Bits>(value);
        std::uint8_t bytes[sizeof(T)];
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
        std::memcpy(_at, bytes, sizeof(T));
        _at += sizeof(T);
    }

    std::uint8_t* _at;
};

} // namespace TazmerinServer::Common
