/*
 * Keeps a server's X25519 key pair on disk as hexadecimal text and turns public keys to and from
 * that form. Loading checks the file's permissions, decodes the secret and computes the public key
 * from it; the ".pub" copy is written but not read here. Creating goes through one helper that
 * refuses existing files and syncs before it returns. File failures end in a std::runtime_error
 * that names the path.
 */
#include "net/transport/server_key.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace Tazmerin::Net {

namespace {

constexpr std::size_t kHexLength = 2 * kPublicKeySize;

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what)
{
    throw std::runtime_error("server key " + file.string() + ": " + what);
}

std::string ErrnoText() { return std::system_category().message(errno); }

// Loops because write() may take only part of the text or be interrupted by a signal. On failure
// it closes `fd` before throwing; on success the descriptor stays open for the caller.
void WriteAll(int fd, const std::string& text, const std::filesystem::path& file)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // Taken before close(), which may change errno.
            const std::string cause = ErrnoText();
            ::close(fd);
            Fail(file, "cannot write: " + cause);
        }
        done += static_cast<std::size_t>(written);
    }
}

// Creates `file` with `mode`, refusing one that exists (so that a key is never overwritten).
void CreateFile(const std::filesystem::path& file, const std::string& text, mode_t mode)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        Fail(file, "cannot create: " + ErrnoText());
    }
    WriteAll(fd, text, file);
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        Fail(file, "cannot write: " + ErrnoText());
    }
}

std::string SecretHex(const SecretKey& key)
{
    // sodium_bin2hex also writes a terminating zero: 32 key bytes need 65 characters, and pop_back
    // leaves 64.
    std::string hex(2 * key.size() + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
    hex.pop_back();
    return hex;
}

KeyPair ReadKey(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        Fail(file, "cannot read: " + ErrnoText());
    }
    // Any group or other permission bit refuses the file: 0640 & 077 gives 040, while 0600 gives
    // 0.
    if ((info.st_mode & 077) != 0) {
        Fail(file, "is readable or writable by others (chmod 600 it)");
    }
    std::ifstream in(file);
    std::string hex;
    if (!in || !std::getline(in, hex)) {
        Fail(file, "cannot read: " + ErrnoText());
    }
    KeyPair pair;
    std::size_t length = 0;
    // getline has removed the newline, so exactly 64 characters must remain; a file with CRLF
    // endings gives 65 and is refused.
    if (hex.size() != kHexLength ||
        sodium_hex2bin(pair.Secret.data(), pair.Secret.size(), hex.data(), hex.size(), nullptr, &length, nullptr) != 0 ||
        length != pair.Secret.size()) {
        sodium_memzero(hex.data(), hex.size());
        Fail(file, "is not a key (64 hexadecimal digits expected)");
    }
    sodium_memzero(hex.data(), hex.size());
    crypto_scalarmult_base(pair.Public.data(), pair.Secret.data());
    return pair;
}

} // namespace

std::string ToHex(const PublicKey& key)
{
    std::string hex(kHexLength + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
    hex.pop_back();
    return hex;
}

std::optional<PublicKey> ParsePublicKey(std::string_view hex)
{
    PublicKey key{};
    std::size_t length = 0;
    if (hex.size() != kHexLength ||
        sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, nullptr) != 0 ||
        length != key.size()) {
        return std::nullopt;
    }
    return key;
}

std::optional<KeyPair> LoadServerKey(const std::filesystem::path& secretFile)
{
    // exists() returns false both for a missing file and for a failed check; only `error` tells
    // them apart, so a failed check is not taken for a missing key.
    std::error_code error;
    if (std::filesystem::exists(secretFile, error)) {
        return ReadKey(secretFile);
    }
    if (error) {
        Fail(secretFile, "cannot read: " + error.message());
    }
    return std::nullopt;
}

KeyPair CreateServerKey(const std::filesystem::path& secretFile)
{
    KeyPair pair = GenerateKeyPair();
    std::string secret = SecretHex(pair.Secret) + "\n";
    // Goes first: if a secret file exists this throws, before the public file beside it is
    // touched.
    CreateFile(secretFile, secret, 0600);
    sodium_memzero(secret.data(), secret.size());
    std::filesystem::path publicFile = secretFile;
    publicFile += ".pub";
    std::error_code error;
    // CreateFile refuses an existing file, so a ".pub" left from an earlier key has to go first. A
    // failed removal surfaces there.
    std::filesystem::remove(publicFile, error);
    CreateFile(publicFile, ToHex(pair.Public) + "\n", 0644);
    return pair;
}

void CreatePrivateFile(const std::filesystem::path& file, const std::string& text) { CreateFile(file, text, 0600); }

KeyPair LoadOrCreateServerKey(const std::filesystem::path& secretFile)
{
    if (auto pair = LoadServerKey(secretFile)) {
        return *pair;
    }
    return CreateServerKey(secretFile);
}

} // namespace Tazmerin::Net
