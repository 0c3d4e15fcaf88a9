#include "text/utf8.h"

#include <cstring>

namespace Tazmerin::Utf8 {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

} // namespace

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
    // Most text is ASCII: eight bytes at a time while none has its high bit set, then one
    // sequence at a time.
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t offset = 0;
    while (offset < size) {
        while (size - offset >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + offset, sizeof word);
            if ((word & kHighBits) != 0) {
                break;
            }
            offset += 8;
        }
        if (offset >= size) {
            break;
        }
        if (static_cast<unsigned char>(data[offset]) < 0x80) {
            ++offset;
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
    out.assign(bytes.substr(0, offset));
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
