// Reads wire values from one received message. Every read is bounds-checked: a read that would
// pass the end of the message fails, leaves the target unchanged and marks the reader failed,
// after which every further read fails too.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "protocol/wire_bits.h"

namespace TazmerinServer::Common {

class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> message) : _message(message) {}

    // The fixed-width reads are inline: a decoder makes one for nearly every field.
    bool Bool(bool& value)
    {
        std::uint8_t byte = 0;
        if (!Fixed(byte)) {
            return false;
        }
        value = byte != 0;
        return true;
    }
    bool Byte(std::uint8_t& value) { return Fixed(value); }
    bool Short(std::int16_t& value) { return Fixed(value); }
    bool Int(std::int32_t& value) { return Fixed(value); }
    bool Float(float& value) { return Fixed(value); }
    bool TypeId(std::uint64_t& value) { return Fixed(value); }
    bool Count(std::uint16_t& value) { return Fixed(value); }

    // `limited` applies the string limit of packet properties: a byte count above 65,534 or a
    // text above 32,767 UTF-16 code units reads as the empty string, its bytes skipped.
    bool String(std::string& value, bool limited);

    // True when `count` items of at least `minimumBytes` each could still fit in the message;
    // lets array reads refuse absurd counts before allocating anything.
    bool CanHold(std::size_t count, std::size_t minimumBytes) const;

    // Marks the message as unreadable from here on.
    void Fail() { _failed = true; }

    std::size_t Position() const { return _position; }
    std::size_t Remaining() const { return _message.size() - _position; }
    bool AtEnd() const { return _position >= _message.size(); }
    bool Failed() const { return _failed; }

private:
    bool Take(std::size_t width, const std::uint8_t*& bytes)
    {
        if (_failed || width > Remaining()) {
            _failed = true;
            return false;
        }
        bytes = _message.data() + _position;
        _position += width;
        return true;
    }

    // Reads sizeof(T) bytes, little-endian, as the bit pattern of `value`: one load on a
    // little-endian machine.
    template <class T>
    bool Fixed(T& value)
    {
        using Bits = WireBits<T>;
        static_assert(sizeof(Bits) == sizeof(T));
        const std::uint8_t* bytes = nullptr;
        if (!Take(sizeof(T), bytes)) {
            return false;
        }
        Bits bits = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&bits, bytes, sizeof(T));
        } else {
            for (std::size_t i = 0; i < sizeof(T); ++i) {
                bits = static_cast<Bits>(bits | static_cast<Bits>(Bits{bytes[i]} << (8 * i)));
            }
        }
        value = std::bit_cast<T>(bits);
        return true;
    }

    std::span<const std::uint8_t> _message;
    std::size_t _position = 0;
    bool _failed = false;
};

inline constexpr std::int32_t kMaxStringBytes = 65534;
inline constexpr std::size_t kMaxStringUtf16Units = 32767;

} // namespace TazmerinServer::Common
