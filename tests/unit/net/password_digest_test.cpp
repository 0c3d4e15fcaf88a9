// The password digest against the MD5 test suite of RFC 1321 and a Turkish password.
#include "net/password_digest.h"

#include <gtest/gtest.h>

namespace {

struct DigestCase {
    const char* password;
    const char* digest;
};

class PasswordDigestVectors : public ::testing::TestWithParam<DigestCase> {};

TEST_P(PasswordDigestVectors, AreLowerCaseHexMd5OfTheUtf8Bytes)
{
    EXPECT_EQ(PasswordDigest(GetParam().password), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc1321, PasswordDigestVectors,
    ::testing::Values(DigestCase{"", "d41d8cd98f00b204e9800998ecf8427e"},
                      DigestCase{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                      DigestCase{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      DigestCase{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                                 "57edf4a22be3c955ac49da2e2107b67a"},
                      // "ş" is the two bytes C5 9F.
                      DigestCase{"\xC5\x9F", "f77d0141628dbee6c01939f685637c85"}));

} // namespace
