// The form in which a password leaves the client: the MD5 digest of its UTF-8 bytes as 32
// lower-case hexadecimal digits. The plain password is only ever stored on the device.
#pragma once

#include <string>
#include <string_view>

// Empty, with an error logged, when the crypto library offers no MD5 (a FIPS-only setup):
// callers then send nothing rather than a wrong digest.
std::string PasswordDigest(std::string_view password);
