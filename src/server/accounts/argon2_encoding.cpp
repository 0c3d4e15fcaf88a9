/*
 * Splits an argon2 hash string into its parts and joins such parts into a string again. The parser
 * works on one shrinking view: each Take helper removes what it matched from the front and returns
 * false on a mismatch, so the chain in ParseArgon2 stops at the first part that does not fit.
 */
#include "server/accounts/argon2_encoding.h"

#include <sodium.h>

#include <charconv>

namespace Tazmerin::Server {

namespace {

constexpr std::size_t kMinSaltBytes = 8;
constexpr std::size_t kMinHashBytes = 16;
constexpr std::size_t kMaxFieldBytes = 64;
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;

// Reads the fixed text `prefix` off the front of `text`.
bool Take(std::string_view& text, std::string_view prefix)
{
    if (!text.starts_with(prefix)) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

// Reads a decimal number off the front of `text`: digits only, no sign, within 32 bits.
bool TakeNumber(std::string_view& text, std::uint32_t& value)
{
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;
    }
    // A number too large for 32 bits, such as 4294967296, is an error here. Leading zeros pass, so
    // "t=02" reads as 2 and FormatArgon2 writes it as "t=2".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// Decodes the base64 field up to the next '$' (or the end) into `bytes`.
bool TakeBase64(std::string_view& text, std::vector<unsigned char>& bytes, std::size_t minBytes)
{
    const std::string_view field = text.substr(0, text.find('$'));
    // The macro counts the closing NUL, so for 64 bytes it gives 87 although their text has 86
    // characters. A field of 87 passes this test but then fails to decode into the 64-byte buffer.
    if (field.empty() || field.size() > sodium_base64_ENCODED_LEN(kMaxFieldBytes, kBase64)) {
        return false;
    }
    bytes.resize(kMaxFieldBytes);
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder stops at a foreign character without failing, so the end
    // must be compared with the end of the field.
    if (sodium_base642bin(bytes.data(), bytes.size(), field.data(), field.size(), nullptr, &length, &end, kBase64) != 0
        || end != field.data() + field.size() || length < minBytes) {
        return false;
    }
    bytes.resize(length);
    text.remove_prefix(field.size());
    return true;
}

std::string Base64(const std::vector<unsigned char>& bytes)
{
    // The size includes the NUL that sodium writes: 3 bytes need 5 places, and the cut below
    // leaves the 4 characters.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kBase64);
    text.resize(text.find('\0'));
    return text;
}

} // namespace

std::optional<Argon2Encoded> ParseArgon2(std::string_view text)
{
    Argon2Encoded encoded;
    // The closing '$' keeps the two prefixes apart: "$argon2i$" does not match a string that
    // starts with "$argon2id$".
    if (Take(text, "$argon2id$")) {
        encoded.Type = Argon2Encoded::Variant::Argon2id;
    } else if (Take(text, "$argon2i$")) {
        encoded.Type = Argon2Encoded::Variant::Argon2i;
    } else {
        return std::nullopt;
    }
    // The && chain runs in the order of the text, and the final empty() refuses anything after the
    // hash.
    const bool parsed = Take(text, "v=") && TakeNumber(text, encoded.Version) && encoded.Version == 0x13
                        && Take(text, "$m=") && TakeNumber(text, encoded.MemoryKiB) && Take(text, ",t=")
                        && TakeNumber(text, encoded.Passes) && Take(text, ",p=") && TakeNumber(text, encoded.Lanes)
                        && Take(text, "$") && TakeBase64(text, encoded.Salt, kMinSaltBytes) && Take(text, "$")
                        && TakeBase64(text, encoded.Hash, kMinHashBytes) && text.empty();
    if (!parsed) {
        return std::nullopt;
    }
    return encoded;
}

std::string FormatArgon2(const Argon2Encoded& encoded)
{
    std::string text = encoded.Type == Argon2Encoded::Variant::Argon2id ? "$argon2id$" : "$argon2i$";
    text += "v=" + std::to_string(encoded.Version);
    text += "$m=" + std::to_string(encoded.MemoryKiB) + ",t=" + std::to_string(encoded.Passes)
            + ",p=" + std::to_string(encoded.Lanes);
    text += "$" + Base64(encoded.Salt) + "$" + Base64(encoded.Hash);
    return text;
}

} // namespace Tazmerin::Server
