// Secrets in the desktop's Secret Service (the user's keyring), reached with libsecret. Every
// call is cut off after a short time-out so that a hung service never stalls a frame for long.
#pragma once

#include "engine/services/credential_store.h"

namespace Tazmerin::Engine {

class SecretServiceCredentialStore final : public CredentialStore {
public:
    // The store when a Secret Service answers within `timeout` and its default collection is
    // unlocked (so no unlock prompt can block us); none otherwise, with the reason logged.
    static std::unique_ptr<SecretServiceCredentialStore> Connect(std::chrono::milliseconds timeout);

    std::optional<std::string> Get(std::string_view key) override;
    bool Set(std::string_view key, std::string_view secret) override;
    bool Delete(std::string_view key) override;
    std::string_view Kind() const override { return "Secret Service"; }

private:
    explicit SecretServiceCredentialStore(std::chrono::milliseconds timeout) : _timeout(timeout) {}

    std::chrono::milliseconds _timeout;
};

} // namespace Tazmerin::Engine
