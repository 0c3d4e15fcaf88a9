#include "text/utf8.h"

#include <bit>
#include <cstring>

namespace Tazmerin::Utf8 {

namespace {

// The index, in memory order, of the first byte whose high bit is set in `high` (not zero).
int FirstByteOf(std::uint64_t high)
{
    if constexpr (std::endian::native == std::endian::little) {
        return std::countr_zero(high) / 8;
    } else {
        return std::countl_zero(high) / 8;
    }
}

// Strict UTF-8 as a state machine without branches: each byte's row holds, for every state,
// the shift that stands for the next state, six bits per state. A text is well-formed when the
// machine ends where it started; the error state only leads to itself.
enum State : int { kAccept, kError, kNeedOne, kNeedTwo, kAfterE0, kAfterED, kNeedThree, kAfterF0, kAfterF4, kStates };

constexpr int NextState(int state, unsigned byte)
{
    const bool continuation = byte >= 0x80 && byte <= 0xBF;
    switch (state) {
    case kAccept:
        if (byte < 0x80) return kAccept;
        if (byte >= 0xC2 && byte <= 0xDF) return kNeedOne;
        if (byte == 0xE0) return kAfterE0;
        if (byte == 0xED) return kAfterED;
        if (byte >= 0xE1 && byte <= 0xEF) return kNeedTwo;
        if (byte == 0xF0) return kAfterF0;
        if (byte >= 0xF1 && byte <= 0xF3) return kNeedThree;
        if (byte == 0xF4) return kAfterF4;
        return kError;
    case kNeedOne: return continuation ? kAccept : kError;
    case kNeedTwo: return continuation ? kNeedOne : kError;
    case kAfterE0: return byte >= 0xA0 && byte <= 0xBF ? kNeedOne : kError;
    case kAfterED: return byte >= 0x80 && byte <= 0x9F ? kNeedOne : kError;
    case kNeedThree: return continuation ? kNeedTwo : kError;
    case kAfterF0: return byte >= 0x90 && byte <= 0xBF ? kNeedTwo : kError;
    case kAfterF4: return byte >= 0x80 && byte <= 0x8F ? kNeedTwo : kError;
    default: return kError;
    }
}

struct StateTable {
    std::uint64_t Rows[256] = {};
};

constexpr StateTable MakeStateTable()
{
    StateTable table;
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (int state = 0; state < kStates; ++state) {
            table.Rows[byte] |= static_cast<std::uint64_t>(6 * NextState(state, byte)) << (6 * state);
        }
    }
    return table;
}

constexpr StateTable kStateTable = MakeStateTable();

} // namespace

namespace {

using Words::kHighBits;
using Words::LoadShort;
using Words::LoadWord;
using Words::TakeLettersOfTwoBytes;

// The byte machine over the rest of a text, starting after a two-byte lead when `pending`.
bool MachineAccepts(const unsigned char* at, const unsigned char* end, std::uint64_t pending)
{
    std::uint64_t state = 6 * (pending != 0 ? kNeedOne : kAccept);
    for (; at < end; ++at) {
        state = kStateTable.Rows[*at] >> (state & 63);
    }
    return (state & 63) == 0;
}

} // namespace

bool IsWellFormed(std::string_view bytes)
{
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    const unsigned char* const end = data + size;
    // Eight bytes at a time, as long as they are ASCII and two-byte letters; from the first
    // word that is not, every byte through the machine, whose cost does not depend on the
    // letters.
    std::uint64_t pending = 0;
    std::size_t offset = 0;
    for (; size - offset >= 8; offset += 8) {
        if (!TakeLettersOfTwoBytes(LoadWord(data + offset), pending)) {
            return MachineAccepts(data + offset, end, pending);
        }
    }
    if (offset == size) {
        return pending == 0;
    }
    // The last one to seven bytes, zero above them: a lead among them with no continuation
    // after it meets a zero byte and is refused.
    const std::size_t rest = size - offset;
    const std::uint64_t tail = size >= 8 ? LoadWord(end - 8) >> (8 * (8 - rest)) : LoadShort(data + offset, rest);
    if (!TakeLettersOfTwoBytes(tail, pending)) {
        return MachineAccepts(data + offset, end, pending);
    }
    return true;
}

std::size_t NextBoundary(std::string_view text, std::size_t offset)
{
    if (offset >= text.size()) {
        return text.size();
    }
    return offset + DecodeAt(text, offset).Length;
}

std::size_t PreviousBoundary(std::string_view text, std::size_t offset)
{
    if (offset > text.size()) {
        offset = text.size();
    }
    if (offset == 0) {
        return 0;
    }
    if (!IsContinuation(static_cast<unsigned char>(text[offset - 1]))) {
        return offset - 1;
    }
    // A sequence is at most four bytes: look for the one that ends right here; a continuation
    // byte that no such sequence ends with is a step of its own.
    for (std::size_t back = 2; back <= 4 && back <= offset; ++back) {
        const std::size_t start = offset - back;
        if (!IsContinuation(static_cast<unsigned char>(text[start]))) {
            const Decoded decoded = DecodeAt(text, start);
            return decoded.Valid && decoded.Length == back ? start : offset - 1;
        }
    }
    return offset - 1;
}

std::string_view CutToUtf16Units(std::string_view text, std::size_t maxUnits)
{
    // No code point takes more UTF-16 units than UTF-8 bytes: a text within the budget in bytes
    // fits without counting.
    if (text.size() <= maxUnits) {
        return text;
    }
    std::size_t units = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const Decoded decoded = DecodeAt(text, offset);
        units += Utf16Units(decoded.CodePoint);
        if (units > maxUnits) {
            break;
        }
        offset += decoded.Length;
    }
    return text.substr(0, offset);
}

std::string_view CutToUtf8Bytes(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) {
        return text;
    }
    // The cut moves back to the start of a well-formed sequence that runs past it, if any: at
    // most three bytes back, since a sequence has at most three continuation bytes.
    for (std::size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
        const std::size_t start = maxBytes - back;
        if (!IsContinuation(static_cast<unsigned char>(text[start]))) {
            const Decoded decoded = DecodeAt(text, start);
            return text.substr(0, decoded.Valid && decoded.Length > back ? start : maxBytes);
        }
    }
    return text.substr(0, maxBytes);
}

std::size_t Append(std::string& text, char32_t codePoint)
{
    if (!IsScalar(codePoint)) {
        codePoint = kReplacement;
    }
    if (codePoint < 0x80) {
        text.push_back(static_cast<char>(codePoint));
        return 1;
    }
    if (codePoint < 0x800) {
        const char bytes[] = {static_cast<char>(0xC0 | (codePoint >> 6)), static_cast<char>(0x80 | (codePoint & 0x3F))};
        text.append(bytes, sizeof bytes);
        return sizeof bytes;
    }
    if (codePoint < 0x10000) {
        const char bytes[] = {static_cast<char>(0xE0 | (codePoint >> 12)),
                              static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (codePoint & 0x3F))};
        text.append(bytes, sizeof bytes);
        return sizeof bytes;
    }
    const char bytes[] = {static_cast<char>(0xF0 | (codePoint >> 18)),
                          static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)),
                          static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (codePoint & 0x3F))};
    text.append(bytes, sizeof bytes);
    return sizeof bytes;
}

std::size_t WellFormedPrefix(std::string_view bytes)
{
    // Most text is ASCII, and the rest mostly two-byte letters: eight bytes are checked at a
    // time, a word with a high bit skips straight to its first such byte, and a two-byte
    // sequence is taken without the general decoder.
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t offset = 0;
    while (offset < size) {
        if (size - offset >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + offset, sizeof word);
            const std::uint64_t high = word & kHighBits;
            if (high == 0) {
                offset += 8;
                continue;
            }
            offset += static_cast<std::size_t>(FirstByteOf(high));
        } else if (data[offset] < 0x80) {
            ++offset;
            continue;
        }
        const unsigned char lead = data[offset];
        if (lead >= 0xC2 && lead <= 0xDF && size - offset >= 2 && IsContinuation(data[offset + 1])) {
            offset += 2;
            continue;
        }
        const Decoded decoded = DecodeAt(bytes, offset);
        if (!decoded.Valid) {
            break;
        }
        offset += decoded.Length;
    }
    return offset;
}

void ReplaceMalformedInto(std::string_view bytes, std::string& out)
{
    // Received text is nearly always well-formed: find the first malformed byte, if any, before
    // building anything, so that the common case is one copy into storage the string already has.
    std::size_t offset = WellFormedPrefix(bytes);
    out.clear();
    out.append(bytes.substr(0, offset));
    while (offset < bytes.size()) {
        const Decoded decoded = DecodeAt(bytes, offset);
        if (decoded.Valid) {
            out.append(bytes.substr(offset, decoded.Length));
        } else {
            out.append("\xEF\xBF\xBD");
        }
        offset += decoded.Length;
    }
}

std::string ReplaceMalformed(std::string_view bytes)
{
    std::string out;
    ReplaceMalformedInto(bytes, out);
    return out;
}

std::string DropMalformed(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (auto point = CodePoints(text).begin(); point.Offset() < text.size(); ++point) {
        if (point.Valid()) {
            clean.append(text.substr(point.Offset(), point.Length()));
        }
    }
    return clean;
}

} // namespace Tazmerin::Utf8
