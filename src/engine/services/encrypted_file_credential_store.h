// Secrets in an app-private file (mode 0600), encrypted and authenticated with
// XChaCha20-Poly1305 under a random key kept in its own 0600 file. The store for machines
// without a Secret Service. Main thread only.
#pragma once

#include "engine/services/credential_store.h"

#include <filesystem>

namespace Tazmerin::Engine {

class EncryptedFileCredentialStore final : public CredentialStore {
public:
    // Reads both files if they exist. A file that fails to decrypt (tampered, or its key lost)
    // is logged and moved aside, and the store starts empty; nothing is created until a Set.
    EncryptedFileCredentialStore(std::filesystem::path secretsFile, std::filesystem::path keyFile);
    ~EncryptedFileCredentialStore() override;
    EncryptedFileCredentialStore(const EncryptedFileCredentialStore&) = delete;
    EncryptedFileCredentialStore& operator=(const EncryptedFileCredentialStore&) = delete;

    static std::filesystem::path DefaultSecretsFile(const AppDirectories& directories);
    static std::filesystem::path DefaultKeyFile(const AppDirectories& directories);

    std::optional<std::string> Get(std::string_view key) override;
    // A secret that cannot be written to disk stays readable for this run and is written with
    // the next change.
    bool Set(std::string_view key, std::string_view secret) override;
    bool Delete(std::string_view key) override;
    std::string_view Kind() const override { return "encrypted file"; }

private:
    void Load();
    bool LoadKey();
    bool CreateKey();
    bool Write();
    void Forget();

    std::filesystem::path _secretsFile;
    std::filesystem::path _keyFile;
    std::string _key; // raw key bytes; empty until read or created
    std::map<std::string, std::string, std::less<>> _secrets;
};

} // namespace Tazmerin::Engine
