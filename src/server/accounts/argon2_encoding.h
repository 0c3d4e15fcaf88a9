// The text form of a stored argon2 hash, "$argon2id$v=19$m=19456,t=2,p=1$<salt>$<hash>" (salt
// and hash in base64 without padding), read and written without computing anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Server {

struct Argon2Encoded {
    enum class Variant { Argon2i, Argon2id };

    Variant Type = Variant::Argon2id;
    std::uint32_t Version = 0x13;
    std::uint32_t MemoryKiB = 0;
    std::uint32_t Passes = 0;
    std::uint32_t Lanes = 0;
    std::vector<unsigned char> Salt;
    std::vector<unsigned char> Hash;
};

// The parts of `text`, or nothing when it is not a well-formed argon2i or argon2id string of
// version 19 with a salt of 8 to 64 bytes and a hash of 16 to 64 bytes.
std::optional<Argon2Encoded> ParseArgon2(std::string_view text);
std::string FormatArgon2(const Argon2Encoded& encoded);

} // namespace Tazmerin::Server
