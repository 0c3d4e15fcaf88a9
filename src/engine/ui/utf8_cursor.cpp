/*
 * DecodeNext is the one strict decoder here, and NextBoundary, CodePointCount and Sanitized are
 * built on it, so they agree on what a step is: one well-formed sequence or one bad byte.
 * PreviousBoundary goes backwards and looks only at continuation bits. Append is the encoding
 * side. Offsets are in bytes throughout.
 */
#include "engine/ui/utf8_cursor.h"

namespace Tazmerin::Engine::Utf8 {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

} // namespace

// The offset must be below the text's size, as the lead byte is read unchecked. It moves on every
// path, so loops over it end, and the code point is left untouched on failure. For C4 B1 the lead
// gives 4, and 4 << 6 | 0x31 makes U+0131.
bool DecodeNext(std::string_view text, std::size_t& offset, char32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(text[offset]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        ++offset;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++offset;
        return false;
    }
    if (offset + length > text.size()) {
        ++offset;
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[offset + i]);
        if (!IsContinuation(byte)) {
            ++offset;
            return false;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    // Refuses overlong forms, such as C0 80, which gives 0 where two bytes need at least 0x80, and
    // also surrogates and values above U+10FFFF.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++offset;
        return false;
    }
    codePoint = value;
    offset += length;
    return true;
}

// The top bits go in the lead byte and six in each byte that follows: U+20AC becomes E2 82 AC.
void Append(std::string& text, char32_t codePoint)
{
    if (codePoint < 0x80) {
        text.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
            return;
        }
        text.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint <= 0x10FFFF) {
        text.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// From offset 2 in C4 B1, byte 1 is a continuation, so the start moves back to 0.
std::size_t PreviousBoundary(std::string_view text, std::size_t offset)
{
    if (offset > text.size()) {
        offset = text.size();
    }
    if (offset == 0) {
        return 0;
    }
    std::size_t start = offset - 1;
    // A lead byte is at most three continuation bytes back.
    while (start > 0 && offset - start < 4 && IsContinuation(static_cast<unsigned char>(text[start]))) {
        --start;
    }
    return start;
}

std::size_t NextBoundary(std::string_view text, std::size_t offset)
{
    if (offset >= text.size()) {
        return text.size();
    }
    char32_t ignored = 0;
    DecodeNext(text, offset, ignored);
    return offset;
}

std::size_t CodePointCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        char32_t ignored = 0;
        DecodeNext(text, offset, ignored);
        ++count;
    }
    return count;
}

std::string Sanitized(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        char32_t codePoint = 0;
        // Copies the original bytes of the step, so nothing is encoded again.
        if (DecodeNext(text, offset, codePoint)) {
            clean.append(text.substr(start, offset - start));
        }
    }
    return clean;
}

} // namespace Tazmerin::Engine::Utf8
