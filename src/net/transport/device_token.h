// A device's token: proof, inside the sealed link, that a connection comes from a device that
// was used before. The client keeps one random secret per device (in a file of its own, 0600,
// beside the known-servers file) and sends each server a token derived from it and the server's
// key, so that no two servers see the same token and a server cannot pass it on. The server
// keeps only a digest of the token (DeviceId): it trusts a device that signed in to a name
// before, whatever its address, and failed sign-ins from other devices never hold it up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "net/transport/sealed_session.h"

namespace Tazmerin::Net {

inline constexpr std::size_t kDeviceTokenSize = 32;
using DeviceToken = std::array<std::uint8_t, kDeviceTokenSize>;
using DeviceSecret = std::array<std::uint8_t, 32>;

DeviceSecret NewDeviceSecret();

// The secret kept in `file` (64 hexadecimal digits), or a new one written there (0600) when the
// file does not exist. A file that cannot be read or written, or holds no secret, gives a secret
// for this run only and is left as it is: the device is then simply not recognised later.
DeviceSecret LoadOrCreateDeviceSecret(const std::filesystem::path& file);

// The token this device shows the server whose long-term key is `serverKey`.
DeviceToken DeviceTokenFor(const DeviceSecret& secret, const PublicKey& serverKey);

// What the server keeps of a token: 32 hexadecimal digits of its digest, which do not give the
// token back.
std::string DeviceId(const DeviceToken& token);

// Where the client keeps its secret: "device_key" beside its known-servers file.
std::filesystem::path DeviceSecretFileBeside(const std::filesystem::path& knownServersFile);

} // namespace Tazmerin::Net
