// The server's long-term key: kept in a file of its own (the secret key, 0600) with the public
// key beside it, written as 64 hexadecimal digits wherever people see or configure it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "net/transport/sealed_session.h"

namespace Tazmerin::Net {

std::string ToHex(const PublicKey& key);
// A key written as 64 hexadecimal digits (either case); nothing otherwise.
std::optional<PublicKey> ParsePublicKey(std::string_view hex);

// The key pair kept in `secretFile`; nothing when the file does not exist. Throws
// std::runtime_error naming the file and the cause when it cannot be read, is not a key, or is
// readable by others.
std::optional<KeyPair> LoadServerKey(const std::filesystem::path& secretFile);

// Makes a new key pair in `secretFile` (0600, and the public key in `secretFile` + ".pub"), never
// over an existing file. Throws std::runtime_error naming the file and the cause when it cannot be
// written.
KeyPair CreateServerKey(const std::filesystem::path& secretFile);

// Creates `file` readable by its owner only (0600) holding `text`, never over an existing file.
// Throws std::runtime_error naming the file and the cause when it cannot be written.
void CreatePrivateFile(const std::filesystem::path& file, const std::string& text);

// LoadServerKey, or CreateServerKey when the file does not exist.
KeyPair LoadOrCreateServerKey(const std::filesystem::path& secretFile);

} // namespace Tazmerin::Net
