/*
 * Chooses where secrets are kept and hides that choice behind the CredentialStore interface.
 * OpenCredentialStore tries the Secret Service first and falls back to the encrypted file; if a
 * secrets file from an earlier run exists beside a working service, the two are joined in one
 * store that empties the file key by key as secrets are read, written or deleted.
 * OpenCredentialStoreOnFirstUse can postpone such a choice until the first call. The in-memory
 * store keeps to the same interface with a plain map.
 */
#include "engine/services/credential_store.h"

#include "engine/services/encrypted_file_credential_store.h"
#include "engine/services/log.h"
#include "engine/services/secret_service_credential_store.h"

#include <filesystem>
#include <functional>

namespace Tazmerin::Engine {
namespace {

// The Secret Service in front, with the encrypted file of earlier runs behind it: a secret
// found only in the file moves to the Secret Service on its first read, and writes and deletes
// clear the file's copy so that no stale secret lingers there.
class MigratingCredentialStore final : public CredentialStore {
public:
    MigratingCredentialStore(std::unique_ptr<CredentialStore> primary, std::unique_ptr<CredentialStore> earlier)
        : _primary(std::move(primary)), _earlier(std::move(earlier))
    {
    }

    std::optional<std::string> Get(std::string_view key) override
    {
        // A hit here ends the search, so an older copy still in the file cannot override the
        // primary's value.
        if (auto secret = _primary->Get(key)) {
            return secret;
        }
        auto secret = _earlier->Get(key);
        // The file's copy goes only after the primary has accepted the secret. If that Set fails,
        // the caller still gets the secret and the next Get tries the move again.
        if (secret && _primary->Set(key, *secret)) {
            _earlier->Delete(key);
        }
        return secret;
    }

    bool Set(std::string_view key, std::string_view secret) override
    {
        // On a refusal the file is left alone, so an older secret there survives the failed write.
        if (!_primary->Set(key, secret)) {
            return false;
        }
        _earlier->Delete(key);
        return true;
    }

    bool Delete(std::string_view key) override
    {
        // Both deletes must run, so the first result is stored before the &&. Short-circuiting
        // would leave the file's copy, and the next Get would move it back into the primary.
        const bool primaryGone = _primary->Delete(key);
        return _earlier->Delete(key) && primaryGone;
    }

    std::string_view Kind() const override { return _primary->Kind(); }

private:
    std::unique_ptr<CredentialStore> _primary;
    std::unique_ptr<CredentialStore> _earlier;
};

// Opens the store it stands for on its first use, so that the Secret Service is probed when a
// secret is first wanted rather than while the program starts.
class OnFirstUseCredentialStore final : public CredentialStore {
public:
    explicit OnFirstUseCredentialStore(std::function<std::unique_ptr<CredentialStore>()> open)
        : _open(std::move(open))
    {
    }

    std::optional<std::string> Get(std::string_view key) override { return Store().Get(key); }
    bool Set(std::string_view key, std::string_view secret) override { return Store().Set(key, secret); }
    bool Delete(std::string_view key) override { return Store().Delete(key); }
    std::string_view Kind() const override { return Store().Kind(); }

private:
    CredentialStore& Store() const
    {
        // If the callback throws, it is kept and the next call tries again; once it has delivered,
        // it is dropped along with whatever it captured. Nothing locks here, so calls must not
        // overlap.
        if (!_store) {
            _store = _open();
            _open = nullptr;
        }
        return *_store;
    }

    // Both members are mutable because Kind is const and may be the call that opens the store.
    mutable std::function<std::unique_ptr<CredentialStore>()> _open;
    mutable std::unique_ptr<CredentialStore> _store;
};

} // namespace

std::optional<std::string> MemoryCredentialStore::Get(std::string_view key)
{
    const auto found = _secrets.find(key);
    if (found == _secrets.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool MemoryCredentialStore::Set(std::string_view key, std::string_view secret)
{
    _secrets.insert_or_assign(std::string(key), std::string(secret));
    return true;
}

bool MemoryCredentialStore::Delete(std::string_view key)
{
    if (const auto found = _secrets.find(key); found != _secrets.end()) {
        _secrets.erase(found);
    }
    // An unknown key also counts as success, since the result only says that the key is absent
    // now.
    return true;
}

std::unique_ptr<CredentialStore> OpenCredentialStore(const AppDirectories& directories,
                                                     std::chrono::milliseconds probeTimeout)
{
    const auto secretsFile = EncryptedFileCredentialStore::DefaultSecretsFile(directories);
    const auto keyFile = EncryptedFileCredentialStore::DefaultKeyFile(directories);
    auto secretService = SecretServiceCredentialStore::Connect(probeTimeout);
    if (!secretService) {
        Log::Info("Credentials are kept in the encrypted file " + secretsFile.string());
        return std::make_unique<EncryptedFileCredentialStore>(secretsFile, keyFile);
    }
    Log::Info("Credentials are kept in the Secret Service");
    std::error_code error;
    // Without a file there is nothing to migrate, so the service is returned without the wrapper.
    if (!std::filesystem::exists(secretsFile, error)) {
        return secretService;
    }
    return std::make_unique<MigratingCredentialStore>(
        std::move(secretService), std::make_unique<EncryptedFileCredentialStore>(secretsFile, keyFile));
}

std::unique_ptr<CredentialStore> OpenCredentialStoreOnFirstUse(std::function<std::unique_ptr<CredentialStore>()> open)
{
    return std::make_unique<OnFirstUseCredentialStore>(std::move(open));
}

} // namespace Tazmerin::Engine
