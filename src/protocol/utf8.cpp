#include "protocol/utf8.h"

#include "protocol/type_identifier.h"

namespace TazmerinServer::Common {

namespace {

// Length of the well-formed UTF-8 sequence at bytes[index], or 0 when it is malformed
// (bad lead, bad continuation, overlong form, surrogate or value above U+10FFFF).
std::size_t WellFormedLength(std::string_view bytes, std::size_t index)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(index);
    const std::size_t left = bytes.size() - index;
    const auto continuation = [&](std::size_t i) { return i < bytes.size() && (at(i) & 0xC0) == 0x80; };
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return left >= 2 && continuation(index + 1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !continuation(index + 1) || !continuation(index + 2)) {
            return 0;
        }
        const unsigned char second = at(index + 1);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)) {
            return 0;
        }
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !continuation(index + 1) || !continuation(index + 2) || !continuation(index + 3)) {
            return 0;
        }
        const unsigned char second = at(index + 1);
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
            return 0;
        }
        return 4;
    }
    return 0;
}

} // namespace

std::size_t Utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    std::size_t index = 0;
    while (index < utf8.size()) {
        units += detail::NextCodePoint(utf8, index) >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::string_view TruncateToUtf16Units(std::string_view utf8, std::size_t maxUnits)
{
    // No code point takes more UTF-16 units than UTF-8 bytes: a text within the budget in bytes
    // fits without counting.
    if (utf8.size() <= maxUnits) {
        return utf8;
    }
    std::size_t units = 0;
    std::size_t index = 0;
    while (index < utf8.size()) {
        std::size_t next = index;
        const std::size_t width = detail::NextCodePoint(utf8, next) >= 0x10000 ? 2 : 1;
        if (units + width > maxUnits) {
            break;
        }
        units += width;
        index = next;
    }
    return utf8.substr(0, index);
}

std::string_view TruncateToUtf8Bytes(std::string_view utf8, std::size_t maxBytes)
{
    if (utf8.size() <= maxBytes) {
        return utf8;
    }
    // A sequence has at most three continuation bytes, so the cut moves back at most three.
    std::size_t cut = maxBytes;
    for (int step = 0; step < 3 && cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80; ++step) {
        --cut;
    }
    return utf8.substr(0, cut);
}

void SanitizeUtf8Into(std::string_view bytes, std::string& out)
{
    // Received text is nearly always well-formed: find the first malformed byte, if any, before
    // building anything, so that the common case is one copy into storage the string already has.
    std::size_t index = 0;
    while (index < bytes.size()) {
        const std::size_t length = static_cast<unsigned char>(bytes[index]) < 0x80 ? 1 : WellFormedLength(bytes, index);
        if (length == 0) {
            break;
        }
        index += length;
    }
    out.assign(bytes.substr(0, index));
    while (index < bytes.size()) {
        const std::size_t length = WellFormedLength(bytes, index);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++index;
            continue;
        }
        out.append(bytes.substr(index, length));
        index += length;
    }
}

std::string SanitizeUtf8(std::string_view bytes)
{
    std::string out;
    SanitizeUtf8Into(bytes, out);
    return out;
}

} // namespace TazmerinServer::Common
