// Strict UTF-8: the one place that decides what a well-formed sequence is. A sequence is
// well-formed when its lead and continuation bytes fit, it is the shortest form of its value,
// and the value is a Unicode scalar (not a surrogate, not above U+10FFFF). Anything else is
// malformed one byte at a time: each such byte stands for U+FFFD, as a UTF-8 to UTF-16
// conversion of received text produces. The decoding functions are constexpr so that
// compile-time code (type identifiers) reads text by the same rules as run-time code.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace Tazmerin::Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

// True for a Unicode scalar value: a code point that is not a surrogate.
constexpr bool IsScalar(char32_t codePoint)
{
    return codePoint <= kMaxCodePoint && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// One decoded step: the code point and the bytes it took. A malformed byte decodes as
// U+FFFD of length 1 with `Valid` false.
struct Decoded {
    char32_t CodePoint = kReplacement;
    std::size_t Length = 1;
    bool Valid = false;
};

// Decodes the sequence at text[offset]; `offset` must be inside the text.
constexpr Decoded DecodeAt(std::string_view text, std::size_t offset)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(offset);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The second byte's range also rules out overlong forms (E0, F0), encoded surrogates (ED)
    // and values above U+10FFFF (F4), so no check is needed after assembling the value.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    if (text.size() - offset < length) {
        return {};
    }
    const unsigned char second = at(offset + 1);
    if (second < low || second > high) {
        return {};
    }
    value = (value << 6) | (second & 0x3F);
    for (std::size_t i = 2; i < length; ++i) {
        const unsigned char next = at(offset + i);
        if (!IsContinuation(next)) {
            return {};
        }
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length, true};
}

// The code point at text[offset] (U+FFFD for a malformed byte); moves `offset` past it.
constexpr char32_t NextCodePoint(std::string_view text, std::size_t& offset)
{
    const Decoded decoded = DecodeAt(text, offset);
    offset += decoded.Length;
    return decoded.CodePoint;
}

// UTF-16 code units a code point takes: two above U+FFFF, one otherwise.
constexpr std::size_t Utf16Units(char32_t codePoint) { return codePoint >= 0x10000 ? 2 : 1; }

// The two UTF-16 units of a code point above U+FFFF.
constexpr char16_t HighSurrogate(char32_t codePoint)
{
    return static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
}
constexpr char16_t LowSurrogate(char32_t codePoint)
{
    return static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
}

// The code points of a text in order, malformed bytes as U+FFFD:
//   for (char32_t point : Text::CodePoints(text)) ...
// The iterator's Offset() is the byte offset of the code point it stands on.
class CodePoints {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = char32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = char32_t;

        constexpr Iterator() = default;
        constexpr Iterator(std::string_view text, std::size_t offset) : _text(text), _offset(offset) { Load(); }

        constexpr char32_t operator*() const { return _current.CodePoint; }
        // Whether the code point is really there, or stands for a malformed byte.
        constexpr bool Valid() const { return _current.Valid; }
        constexpr std::size_t Offset() const { return _offset; }
        constexpr std::size_t Length() const { return _current.Length; }

        constexpr Iterator& operator++()
        {
            _offset += _current.Length;
            Load();
            return *this;
        }
        constexpr Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        constexpr bool operator==(const Iterator& other) const { return _offset == other._offset; }

    private:
        constexpr void Load()
        {
            if (_offset < _text.size()) {
                _current = DecodeAt(_text, _offset);
            }
        }

        std::string_view _text;
        std::size_t _offset = 0;
        Decoded _current;
    };

    constexpr explicit CodePoints(std::string_view text) : _text(text) {}
    constexpr Iterator begin() const { return {_text, 0}; }
    constexpr Iterator end() const { return {_text, _text.size()}; }

private:
    std::string_view _text;
};

// Number of code points, a malformed byte counting as one (its U+FFFD).
constexpr std::size_t CodePointCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) {
        offset += DecodeAt(text, offset).Length;
    }
    return count;
}

// Number of UTF-16 code units the text takes once decoded.
constexpr std::size_t Utf16Length(std::string_view text)
{
    std::size_t units = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        units += Utf16Units(NextCodePoint(text, offset));
    }
    return units;
}

// The byte offset of the code point boundary after / before `offset` (clamped to the text).
// Stepping back finds the sequence that ends exactly at `offset`, so the two agree on every
// text, malformed or not.
std::size_t NextBoundary(std::string_view text, std::size_t offset);
std::size_t PreviousBoundary(std::string_view text, std::size_t offset);

// The longest prefix that fits in `maxUnits` UTF-16 code units; a code point (a surrogate
// pair above all) that would be cut in half is left out whole.
std::string_view CutToUtf16Units(std::string_view text, std::size_t maxUnits);

// The longest prefix of at most `maxBytes` bytes that does not end inside a well-formed
// sequence.
std::string_view CutToUtf8Bytes(std::string_view text, std::size_t maxBytes);

// Appends the UTF-8 form of a code point; one that is not a scalar value (a surrogate, or past
// U+10FFFF) is written as U+FFFD. Returns the bytes written.
std::size_t Append(std::string& text, char32_t codePoint);

// Valid UTF-8 with every malformed byte replaced by U+FFFD, written over `out` (its storage is
// reused). Well-formed input is copied as it is.
void ReplaceMalformedInto(std::string_view bytes, std::string& out);
std::string ReplaceMalformed(std::string_view bytes);

// Only the well-formed code points of `text`, in order: malformed bytes are dropped.
std::string DropMalformed(std::string_view text);

// The length of the longest prefix that is well-formed UTF-8.
std::size_t WellFormedPrefix(std::string_view bytes);

// Whether the whole text is well-formed UTF-8 (the same answer as WellFormedPrefix reaching the
// end, found faster).
bool IsWellFormed(std::string_view bytes);

// Text checked eight bytes at a time, for the ASCII and two-byte letters (Latin, Turkish,
// Greek, Cyrillic) that nearly all text is. A word holds eight bytes with the first lowest,
// whatever the machine's order, so that shifting it left by 8 moves each byte to the place
// of the byte after it.
namespace Words {

inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

// The sizeof(Bits) bytes at `at` as a number, the first byte lowest.
template <class Bits>
std::uint64_t LoadBytes(const unsigned char* at)
{
    Bits bits = 0;
    std::memcpy(&bits, at, sizeof bits);
    if constexpr (std::endian::native == std::endian::big && sizeof bits == 8) {
        bits = __builtin_bswap64(bits);
    } else if constexpr (std::endian::native == std::endian::big) {
        bits = __builtin_bswap32(bits);
    }
    return bits;
}

inline std::uint64_t LoadWord(const unsigned char* at) { return LoadBytes<std::uint64_t>(at); }

// The `size` bytes at `at` (1 to 8) as a word, zero above them, read without touching a byte
// past them: two loads that overlap, or three single bytes.
inline std::uint64_t LoadShort(const unsigned char* at, std::size_t size)
{
    if (size >= 4) {
        return LoadBytes<std::uint32_t>(at) | LoadBytes<std::uint32_t>(at + size - 4) << (8 * (size - 4));
    }
    return std::uint64_t{at[0]} | std::uint64_t{at[size / 2]} << (8 * (size / 2)) |
           std::uint64_t{at[size - 1]} << (8 * (size - 1));
}

// Takes a word that holds only ASCII and well-formed two-byte letters. `pending` is 0x80 when
// the byte before the word opened a two-byte letter, and becomes the same for the word's last
// byte. False when the word holds anything else (a longer sequence, or a malformed byte),
// leaving `pending` as it was: the byte-by-byte rules decide from the word's start.
inline bool TakeLettersOfTwoBytes(std::uint64_t word, std::uint64_t& pending)
{
    const std::uint64_t high = word & kHighBits;
    if ((high | pending) == 0) {
        return true;
    }
    // Bits 6 and 5 of every byte, moved up to its bit 7.
    const std::uint64_t bit6 = (word << 1) & kHighBits;
    const std::uint64_t bit5 = (word << 2) & kHighBits;
    const std::uint64_t continuation = high & ~bit6; // 10xxxxxx
    const std::uint64_t lead = high & bit6 & ~bit5;  // 110xxxxx
    const std::uint64_t longer = high & bit6 & bit5; // 111xxxxx: not taken here
    // A two-byte lead carries a value in bits 4 to 1 (C0 and C1 would be overlong forms):
    // adding 0x7E to those bits sets bit 7 exactly when one of them is set, in every byte.
    const std::uint64_t value = ((word & (0x1E * kEveryByte)) + 0x7E * kEveryByte) & kHighBits;
    // Every continuation follows a lead and every lead is followed by one.
    if (longer != 0 || (lead & ~value) != 0 || continuation != ((lead << 8) | pending)) {
        return false;
    }
    pending = lead >> 56;
    return true;
}

} // namespace Words

// True when a text of at most 16 bytes holds only ASCII and well-formed two-byte letters:
// decided inline, in two words, for the names and words a message carries. False decides
// nothing (IsWellFormed does).
inline bool IsShortTextOfTwoByteLetters(std::string_view text)
{
    const auto* const at = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    if (size == 0 || size > 16) {
        return size == 0;
    }
    std::uint64_t pending = 0;
    if (size <= 8) {
        // Zero above the text: a lead at its end meets a zero byte and is refused.
        return Words::TakeLettersOfTwoBytes(Words::LoadShort(at, size), pending) && pending == 0;
    }
    // The second word is the text's last eight bytes with those of the first shifted out.
    const std::uint64_t second = Words::LoadWord(at + size - 8) >> (8 * (16 - size));
    return Words::TakeLettersOfTwoBytes(Words::LoadWord(at), pending) &&
           Words::TakeLettersOfTwoBytes(second, pending) && pending == 0;
}

} // namespace Tazmerin::Utf8
