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
#include "text/utf8.h"

namespace TazmerinServer::Common {

inline constexpr std::int32_t kMaxStringBytes = 65534;
inline constexpr std::size_t kMaxStringUtf16Units = 32767;

// A small value: decoders copy it into a local for a run of reads, so that where the next
// value starts stays in a register instead of going through memory for every field.
class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> message)
        : _begin(message.data()), _at(message.data()), _limit(message.data() + message.size()),
          _end(message.data() + message.size())
    {
    }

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
    [[gnu::always_inline]] bool String(std::string& value, bool limited)
    {
        std::int32_t length = 0;
        if (!Int(length)) {
            return false;
        }
        if (length <= 0) {
            value.clear();
            return true;
        }
        const std::uint8_t* bytes = nullptr;
        if (!Take(static_cast<std::size_t>(length), bytes)) {
            return false;
        }
        const std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        if (Tazmerin::Utf8::IsShortTextOfTwoByteLetters(text)) {
            StoreShortText(text, value);
        } else {
            StoreText(text, limited, value);
        }
        return true;
    }

    // True when `count` items of at least `minimumBytes` each could still fit in the message;
    // lets array reads refuse absurd counts before allocating anything.
    bool CanHold(std::size_t count, std::size_t minimumBytes) const
    {
        return !Failed() && count * minimumBytes <= Remaining();
    }

    // Marks the message as unreadable from here on: no read fits in what is left to it.
    void Fail()
    {
        _limit = _at;
        _failed = true;
    }

    std::size_t Position() const { return static_cast<std::size_t>(_at - _begin); }
    std::size_t Remaining() const { return static_cast<std::size_t>(_end - _at); }
    bool AtEnd() const { return _at >= _end; }
    bool Failed() const { return _failed; }

private:
    bool Take(std::size_t width, const std::uint8_t*& bytes)
    {
        if (width > static_cast<std::size_t>(_limit - _at)) {
            Fail();
            return false;
        }
        bytes = _at;
        _at += width;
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

    // Copies a text of 1 to 16 bytes over `value` with two moves that may overlap, in the
    // storage the string already has when it is long enough (a short string's own always is).
    static void StoreShortText(std::string_view text, std::string& value)
    {
        const std::size_t size = text.size();
        value.resize(size);
        char* const to = value.data();
        const char* const from = text.data();
        if (size >= 8) {
            Move<8>(to, from);
            Move<8>(to + size - 8, from + size - 8);
        } else if (size >= 4) {
            Move<4>(to, from);
            Move<4>(to + size - 4, from + size - 4);
        } else {
            to[0] = from[0];
            to[size / 2] = from[size / 2];
            to[size - 1] = from[size - 1];
        }
    }

    template <std::size_t Width>
    static void Move(char* to, const char* from)
    {
        char bytes[Width];
        std::memcpy(bytes, from, Width);
        std::memcpy(to, bytes, Width);
    }

    // Stores any other received text as the string rules say; apart from the reader, so that
    // where it reads can stay in a register around the call.
    static void StoreText(std::string_view text, bool limited, std::string& value);

    const std::uint8_t* _begin;
    const std::uint8_t* _at;
    // Where reads must stop: the end of the message, or where a read failed.
    const std::uint8_t* _limit;
    const std::uint8_t* _end;
    bool _failed = false;
};

} // namespace TazmerinServer::Common
