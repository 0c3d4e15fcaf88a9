/*
 * Makes a random device secret or reads it back from a file, and derives from it the token for one
 * server and the id that stands for that token. The data runs one way: secret, then token, then
 * id, each step a libsodium hash. The same secret and server key therefore give the same id on
 * every run.
 */
#include "net/transport/device_token.h"

#include <sodium.h>

#include <fstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "net/transport/server_key.h"

namespace Tazmerin::Net {

namespace {

// Names the derivation, so that the token can never equal a digest made for another purpose.
constexpr std::string_view kTokenLabel = "Tazmerin.Net.DeviceToken.v1";
constexpr std::size_t kDeviceIdBytes = 16;

template <std::size_t N>
std::string Hex(const std::array<std::uint8_t, N>& bytes, std::size_t count = N)
{
    // The extra character holds the terminator sodium_bin2hex writes: 16 bytes need 33, and
    // pop_back leaves 32 digits.
    std::string hex(2 * count + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), count);
    hex.pop_back();
    return hex;
}

} // namespace

DeviceSecret NewDeviceSecret()
{
    // Only a negative result is a failure; repeated calls return 1.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
    DeviceSecret secret;
    randombytes_buf(secret.data(), secret.size());
    return secret;
}

DeviceSecret LoadOrCreateDeviceSecret(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        const DeviceSecret secret = NewDeviceSecret();
        try {
            // A bare file name has an empty parent, which is an error here; the error_code
            // overload keeps it from throwing.
            std::filesystem::create_directories(file.parent_path(), error);
            CreatePrivateFile(file, Hex(secret) + "\n");
        } catch (const std::runtime_error&) {
            // Not remembered: this run's connections still carry a token, a new one next time.
        }
        return secret;
    }
    std::ifstream in(file);
    std::string hex;
    DeviceSecret secret{};
    std::size_t length = 0;
    // The length check catches short secrets: 62 digits decode without error, but to 31 bytes.
    if (in && std::getline(in, hex) &&
        sodium_hex2bin(secret.data(), secret.size(), hex.data(), hex.size(), nullptr, &length, nullptr) == 0 &&
        length == secret.size()) {
        return secret;
    }
    return NewDeviceSecret();
}

DeviceToken DeviceTokenFor(const DeviceSecret& secret, const PublicKey& serverKey)
{
    DeviceToken token{};
    crypto_generichash_state state;
    // The secret is the hash key. Changing the label or the order of the updates changes every
    // token, and so every DeviceId.
    crypto_generichash_init(&state, secret.data(), secret.size(), token.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(kTokenLabel.data()), kTokenLabel.size());
    crypto_generichash_update(&state, serverKey.data(), serverKey.size());
    crypto_generichash_final(&state, token.data(), token.size());
    return token;
}

std::string DeviceId(const DeviceToken& token)
{
    std::array<std::uint8_t, kDeviceIdBytes> digest{};
    crypto_generichash(digest.data(), digest.size(), token.data(), token.size(), nullptr, 0);
    return Hex(digest);
}

std::filesystem::path DeviceSecretFileBeside(const std::filesystem::path& knownServersFile)
{
    // A bare file name gives a relative "device_key", in the working directory.
    return knownServersFile.parent_path() / "device_key";
}

} // namespace Tazmerin::Net
