/*
 * Hashes the password in one OpenSSL call and writes the result as hexadecimal text.
 */
#include "net/password_digest.h"

#include <openssl/evp.h>

#include <array>

#include "engine/services/log.h"

std::string PasswordDigest(std::string_view password)
{
    // Has room for the longest digest; length tells how many bytes were filled.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(password.data(), password.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) {
        Tazmerin::Engine::Log::Error("The MD5 digest is not available from the crypto library");
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x0A becomes 0a and keeps its leading zero.
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0F]);
    }
    return text;
}
