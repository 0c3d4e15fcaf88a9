/*
 * Holds the decrypted secrets in a map that answers reads, and seals the whole map into one file
 * again when a secret is set or removed. The constructor fills the map: it reads the sealed file,
 * then the key, decrypts, and accepts only a JSON object whose values are all strings. When one of
 * these steps fails, the sealed file is renamed and the map stays empty. A key is made no earlier
 * than the first write, and only if none is in memory or usable on disk.
 */
#include "engine/services/encrypted_file_credential_store.h"

#include "engine/services/file_io.h"
#include "engine/services/json_text.h"
#include "engine/services/log.h"
#include "engine/services/sodium_library.h"

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sys/stat.h>

namespace Tazmerin::Engine {
namespace {

using Json = nlohmann::json;

// File layout: magic, format, nonce, then the sealed JSON object of key -> secret. The magic
// and format byte are authenticated too (they are the additional data of the seal).
constexpr std::string_view kHeader{"TZCS\x01", 5};
// libsodium defines these as 24, 32 and 16 bytes, so a sealed file has at least 5 + 24 + 16 = 45
// bytes.
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr auto kPrivateMode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// Wipes a buffer that held plain secrets before its memory is released.
struct WipeOnExit {
    // Being a reference, it needs a string that outlives the guard: declare the guard after the
    // string, as locals are destroyed in reverse order.
    std::string& Text;
    ~WipeOnExit() { sodium_memzero(Text.data(), Text.size()); }
};

void TightenPermissions(const std::filesystem::path& file)
{
    struct stat status {};
    // The mask picks the group and other bits: mode 0644 leaves 044 and is tightened, 0600 leaves
    // 0 and returns here.
    if (::stat(file.c_str(), &status) != 0 || (status.st_mode & 077) == 0) {
        return;
    }
    Log::Error(file.string() + " was readable by other users; its permissions are now 0600");
    ::chmod(file.c_str(), 0600);
}

// The file must leave its path, because the next successful Write renames a new file over whatever
// is there.
void KeepAside(const std::filesystem::path& file, std::string_view problem)
{
    const auto kept = MoveAside(file, "unreadable");
    Log::Error(file.string() + " " + std::string(problem) + "; the protected store starts empty, " +
               (kept ? "the file is kept as " + kept->string() : std::string("and the file could not be moved aside")));
}

std::optional<std::string> Open(std::string_view sealed, std::string_view key)
{
    // Checking the size first keeps the substr calls in range and stops cipher.size() - kTagBytes
    // from wrapping around.
    if (sealed.size() < kHeader.size() + kNonceBytes + kTagBytes || !sealed.starts_with(kHeader)) {
        return std::nullopt;
    }
    const std::string_view nonce = sealed.substr(kHeader.size(), kNonceBytes);
    const std::string_view cipher = sealed.substr(kHeader.size() + kNonceBytes);
    std::string plain(cipher.size() - kTagBytes, '\0');
    unsigned long long plainSize = 0;
    // A nonzero result means the tag does not match: another key, or a change to the header, nonce
    // or cipher text. Nothing from the plain buffer is used then.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(Bytes(plain), &plainSize, nullptr, Bytes(cipher), cipher.size(),
                                                   Bytes(kHeader), kHeader.size(), Bytes(nonce), Bytes(key)) != 0) {
        return std::nullopt;
    }
    plain.resize(static_cast<std::size_t>(plainSize));
    return plain;
}

std::string Seal(std::string_view plain, std::string_view key)
{
    std::string sealed(kHeader);
    // The empty table "{}" gives 5 + 24 + 2 + 16 = 47 bytes; the tag follows the cipher text.
    sealed.resize(kHeader.size() + kNonceBytes + plain.size() + kTagBytes);
    unsigned char* nonce = Bytes(sealed) + kHeader.size();
    // The same key seals many versions of the file, and a nonce must not repeat under one key. At
    // 24 bytes, random nonces need no stored counter.
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long cipherSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &cipherSize, Bytes(plain), plain.size(),
                                               Bytes(kHeader), kHeader.size(), nullptr, nonce, Bytes(key));
    return sealed;
}

} // namespace

EncryptedFileCredentialStore::EncryptedFileCredentialStore(std::filesystem::path secretsFile,
                                                           std::filesystem::path keyFile)
    : _secretsFile(std::move(secretsFile)), _keyFile(std::move(keyFile))
{
    Load();
}

EncryptedFileCredentialStore::~EncryptedFileCredentialStore()
{
    Forget();
    sodium_memzero(_key.data(), _key.size());
}

std::filesystem::path EncryptedFileCredentialStore::DefaultSecretsFile(const AppDirectories& directories)
{
    return directories.Data / "credentials.sealed";
}

std::filesystem::path EncryptedFileCredentialStore::DefaultKeyFile(const AppDirectories& directories)
{
    return directories.Data / "credentials.key";
}

void EncryptedFileCredentialStore::Load()
{
    if (!SodiumReady()) {
        // The sealed file stays where it is, unread. Write makes the same check, so an empty table
        // does not replace it while encryption is unavailable.
        return;
    }
    RemoveStaleTemporaries(_secretsFile);
    RemoveStaleTemporaries(_keyFile);
    FileReadResult read = ReadWholeFile(_secretsFile);
    WipeOnExit wipeSealed{read.Contents};
    // The normal first run: the key file is not looked at, and a key left there is picked up later
    // by Write.
    if (read.Outcome == FileReadResult::Status::NotFound) {
        return;
    }
    if (read.Outcome == FileReadResult::Status::Failed) {
        KeepAside(_secretsFile, "cannot be read (" + read.Error + ")");
        return;
    }
    TightenPermissions(_secretsFile);
    if (!LoadKey()) {
        KeepAside(_secretsFile, "cannot be decrypted: its key is missing or damaged");
        return;
    }
    auto plain = Open(read.Contents, _key);
    if (!plain) {
        KeepAside(_secretsFile, "cannot be decrypted: it is damaged or was altered");
        return;
    }
    WipeOnExit wipePlain{*plain};
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the next test as well.
    const Json document = Json::parse(*plain, nullptr, false);
    if (!document.is_object()) {
        KeepAside(_secretsFile, "holds no secrets table");
        return;
    }
    for (const auto& [key, secret] : document.items()) {
        if (!secret.is_string()) {
            // Drops the entries copied so far, so that the table is loaded completely or not at
            // all.
            Forget();
            KeepAside(_secretsFile, "holds a secret that is not text");
            return;
        }
        _secrets.emplace(key, secret.get<std::string>());
    }
}

// A missing key file returns false without logging. One that is unreadable or not exactly
// kKeyBytes long is moved aside, which leaves the path free for CreateKey.
bool EncryptedFileCredentialStore::LoadKey()
{
    FileReadResult read = ReadWholeFile(_keyFile);
    if (read.Outcome == FileReadResult::Status::NotFound) {
        return false;
    }
    if (read.Outcome == FileReadResult::Status::Ok && read.Contents.size() == kKeyBytes) {
        TightenPermissions(_keyFile);
        _key = std::move(read.Contents);
        return true;
    }
    sodium_memzero(read.Contents.data(), read.Contents.size());
    const auto kept = MoveAside(_keyFile, "unreadable");
    Log::Error("Credential key " + _keyFile.string() + " is unusable" +
               (kept ? "; kept as " + kept->string() : std::string()));
    return false;
}

bool EncryptedFileCredentialStore::CreateKey()
{
    std::string key(kKeyBytes, '\0');
    randombytes_buf(key.data(), key.size());
    // The key must be on disk before anything is sealed with it, or a crash could leave a sealed
    // file that nothing can open.
    const std::string error = WriteFileAtomically(_keyFile, key, kPrivateMode);
    if (!error.empty()) {
        sodium_memzero(key.data(), key.size());
        Log::Error("Credential key not created: " + error);
        return false;
    }
    // Assigned only after the file is written, so a failed attempt leaves _key empty and the next
    // Write tries again.
    _key = std::move(key);
    return true;
}

bool EncryptedFileCredentialStore::Write()
{
    if (!SodiumReady()) {
        Log::Error("Secrets not stored: encryption is unavailable");
        return false;
    }
    // The order matters: a key in memory wins, then the one on disk, and only then is a new one
    // made. Creating first would overwrite a key that still works.
    if (_key.empty() && !LoadKey() && !CreateKey()) {
        return false;
    }
    Json document = Json::object();
    for (const auto& [key, secret] : _secrets) {
        document[key] = secret;
    }
    std::string plain = document.dump();
    WipeOnExit wipePlain{plain};
    std::string error = WriteFileAtomically(_secretsFile, Seal(plain, _key), kPrivateMode);
    if (!error.empty()) {
        Log::Error("Secrets not written (kept for this run, written with the next change): " + error);
        return false;
    }
    return true;
}

// Answers from memory alone, so it also returns a secret whose last write to disk failed.
std::optional<std::string> EncryptedFileCredentialStore::Get(std::string_view key)
{
    const auto found = _secrets.find(key);
    if (found == _secrets.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool EncryptedFileCredentialStore::Set(std::string_view key, std::string_view secret)
{
    // The JSON library's dump throws on invalid UTF-8 by default, so bad text is refused before it
    // enters the map, where it would upset later writes too.
    if (!IsJsonText(key) || !IsJsonText(secret)) {
        Log::Error("Secret \"" + std::string(IsJsonText(key) ? key : "?") + "\" not stored: not valid UTF-8 text");
        return false;
    }
    auto found = _secrets.find(key);
    if (found == _secrets.end()) {
        _secrets.emplace(std::string(key), std::string(secret));
    } else {
        // Wiped before the assignment, since a longer secret may move to a new buffer and release
        // the old one with its contents.
        sodium_memzero(found->second.data(), found->second.size());
        found->second = secret;
    }
    return Write();
}

bool EncryptedFileCredentialStore::Delete(std::string_view key)
{
    const auto found = _secrets.find(key);
    if (found == _secrets.end()) {
        // Nothing to remove counts as success and leaves the file unwritten.
        return true;
    }
    sodium_memzero(found->second.data(), found->second.size());
    _secrets.erase(found);
    return Write();
}

void EncryptedFileCredentialStore::Forget()
{
    for (auto& [key, secret] : _secrets) {
        sodium_memzero(secret.data(), secret.size());
    }
    _secrets.clear();
}

} // namespace Tazmerin::Engine
