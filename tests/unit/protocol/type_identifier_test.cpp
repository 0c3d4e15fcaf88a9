/*
 * Checks the 64-bit identifiers that tell packet types apart, computed by FNV-1a over a type's
 * dotted name in UTF-16 units. The first test feeds names straight to the hash function; the
 * second checks that the packet types carry the identifiers of their full names. Both use fixed
 * numbers, so a changed hash, name or namespace shows up as a failure.
 */
#include "protocol/type_identifier.h"

#include <gtest/gtest.h>

#include "protocol/packet_catalog.h"

namespace TazmerinServer::Common {
namespace {

// The name is given in UTF-8, and expected is the hash of its UTF-16 form. An empty name mixes in
// nothing and yields the FNV-1a starting value.
struct IdentifierCase {
    std::string_view fullName;
    std::uint64_t expected;
};

class TypeIdentifierOf : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(TypeIdentifierOf, MatchesFnv1aOverUtf16Units)
{
    EXPECT_EQ(TypeIdentifier(GetParam().fullName), GetParam().expected);
}

// Expected values computed independently over the names' UTF-16 code units.
INSTANTIATE_TEST_SUITE_P(Names, TypeIdentifierOf, ::testing::Values(
    IdentifierCase{"", 14695981039346656037ull},
    IdentifierCase{"TazmerinServer.Common.Packets.Request.LoginRequest", 3617445737311897997ull},
    IdentifierCase{"LoginRequest", 1633855435523401023ull},
    IdentifierCase{"TazmerinServer.Common.LoginRequest", 13107207532203357225ull},
    IdentifierCase{"TazmerinServer.Common.PlayerConnectionResponse", 9723371175120726065ull},
    IdentifierCase{"TazmerinServer.Common.Packets.Request.UpdateDisplayNameResponse", 7455530580853491076ull},
    IdentifierCase{"TazmerinServer.Common.Packets.Request.KickPlayerRequest", 14508196142540551657ull},
    // Non-ASCII: each UTF-16 unit is mixed in whole, a surrogate pair as two units.
    IdentifierCase{"\xC3\x87\xC4\xB1\xC4\x9F\xF0\x9F\x98\x80", 11772585841490220187ull}));

// The namespace is part of the hashed name, so moving a packet to another one changes its
// identifier, while TypeName stays the short name. UpdateDisplayNameResponse hashes under Request
// despite its ending.
TEST(TypeIdentifier, PacketsHashTheirOwnNamespaces)
{
    EXPECT_EQ(Packets::Request::LoginRequest::TypeId, 3617445737311897997ull);
    EXPECT_EQ(PlayerConnectionResponse::TypeId, 9723371175120726065ull);
    EXPECT_EQ(Packets::Request::UpdateDisplayNameResponse::TypeId, 7455530580853491076ull);
    EXPECT_EQ(Packets::Request::UpdateDisplayNameResponse::TypeName, "UpdateDisplayNameResponse");
}

} // namespace
} // namespace TazmerinServer::Common
