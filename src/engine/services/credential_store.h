// The protected credential store: secrets (passwords) by key, kept apart from the plain
// preferences. OpenCredentialStore picks the platform's store: the desktop's Secret Service
// when one answers, else an encrypted app-private file. Nothing is ever kept in plain text.
#pragma once

#include "engine/services/app_directories.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Tazmerin::Engine {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    virtual std::optional<std::string> Get(std::string_view key) = 0;
    // Returns whether the secret is stored; a failure is logged.
    virtual bool Set(std::string_view key, std::string_view secret) = 0;
    // Returns whether the key is absent afterwards.
    virtual bool Delete(std::string_view key) = 0;
    // Which kind of store this is, for the log ("Secret Service", "encrypted file").
    virtual std::string_view Kind() const = 0;

    bool Has(std::string_view key) { return Get(key).has_value(); }
};

// Secrets in memory only: for tests, and for runs that must not touch the user's stores.
class MemoryCredentialStore final : public CredentialStore {
public:
    std::optional<std::string> Get(std::string_view key) override;
    bool Set(std::string_view key, std::string_view secret) override;
    bool Delete(std::string_view key) override;
    std::string_view Kind() const override { return "memory"; }

private:
    std::map<std::string, std::string, std::less<>> _secrets;
};

// Probes the Secret Service once (for at most `probeTimeout`); uses it when it answers with an
// unlocked default collection, else the encrypted file in `directories.Data`. Secrets that an
// earlier run left in the encrypted file are still found, and move into the Secret Service.
std::unique_ptr<CredentialStore> OpenCredentialStore(const AppDirectories& directories,
                                                     std::chrono::milliseconds probeTimeout);

// A store that calls `open` on its first Get, Set, Delete or Kind and serves every call from the
// store it returned (which must not be null): the store's probe waits until a secret is wanted.
std::unique_ptr<CredentialStore> OpenCredentialStoreOnFirstUse(std::function<std::unique_ptr<CredentialStore>()> open);

} // namespace Tazmerin::Engine
