// The connection key's shape and the handshake's bytes: what both ends must agree on.
#include <gtest/gtest.h>

#include "net/transport/connection_key.h"
#include "net/transport/handshake.h"
#include "protocol/packet_catalog.h"
#include "support/bytes.h"

namespace {

using namespace Tazmerin::Net;
using Tazmerin::Testing::Bytes;
using Tazmerin::Testing::Concat;
using Tazmerin::Testing::Little;
using Tazmerin::Testing::WireString;

// One key and whether it has the accepted shape.
struct KeyCase {
    const char* key;
    bool valid;
};

class ConnectionKeyShape : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ConnectionKeyShape, IsEightLettersThenTwoDigits)
{
    EXPECT_EQ(IsValidConnectionKey(GetParam().key), GetParam().valid) << GetParam().key;
}

// Each refused key breaks the shape in its own place. TAZMERI999 has a digit where the eighth
// letter belongs, and TAZMERINA9 a letter where the first digit belongs. The key with the escaped
// bytes is ten bytes long, but two of them form one letter outside ASCII, which leaves the N in
// the first digit's place. Lower case is accepted.
INSTANTIATE_TEST_SUITE_P(Keys, ConnectionKeyShape,
                         ::testing::Values(KeyCase{"TAZMERIN99", true}, KeyCase{"tazMerin00", true},
                                           KeyCase{"TAZMERIN9", false}, KeyCase{"TAZMERIN999", false},
                                           KeyCase{"TAZMERI999", false}, KeyCase{"TAZMERINA9", false},
                                           KeyCase{"TAZ ERIN99", false}, KeyCase{"TAZMER\xC4\xB0N9", false},
                                           KeyCase{"", false}));

TEST(ConnectionKeyShape, TheDefaultIsValid) { EXPECT_TRUE(IsValidConnectionKey(kDefaultConnectionKey)); }

// Fourteen is a four-byte count plus the ten characters of the key. A message that ends there
// decodes with no device token.
TEST(KeyMessage, IsTheKeyAsAProtocolStringOfFourteenBytes)
{
    const Bytes message = Handshake::EncodeKeyMessage("TAZMERIN99");
    EXPECT_EQ(message, WireString("TAZMERIN99"));
    EXPECT_EQ(message.size(), 14u);
    const auto decoded = Handshake::DecodeKeyMessage(message);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->Key, "TAZMERIN99");
    EXPECT_FALSE(decoded->Device.has_value());
}

TEST(KeyMessage, CarriesTheDeviceTokenAfterTheKey)
{
    DeviceToken token{};
    // Every byte gets a different value, so a token that was shifted or reversed on the way would
    // not compare equal.
    for (std::size_t i = 0; i < token.size(); ++i) {
        token[i] = static_cast<std::uint8_t>(i + 1);
    }
    const Bytes message = Handshake::EncodeKeyMessage("TAZMERIN99", token);
    EXPECT_EQ(message, Concat({WireString("TAZMERIN99"), Bytes(token.begin(), token.end())}));
    const auto decoded = Handshake::DecodeKeyMessage(message);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->Key, "TAZMERIN99");
    EXPECT_EQ(decoded->Device, token);
}

struct MalformedKeyMessage {
    const char* name;
    Bytes bytes;
};

// Found by googletest through the type's namespace, so that a failing case prints its name and not
// a run of bytes.
void PrintTo(const MalformedKeyMessage& message, std::ostream* out) { *out << message.name; }

class KeyMessageDecoding : public ::testing::TestWithParam<MalformedKeyMessage> {};

TEST_P(KeyMessageDecoding, RefusesAnythingButOneShortStringAndAtMostOneToken)
{
    EXPECT_FALSE(Handshake::DecodeKeyMessage(GetParam().bytes).has_value());
}

// CutCount has two of the count's four bytes, and CutText announces ten characters but brings
// five. The token rows stand one byte either side of the 32 that a token takes. Oversized is well
// formed and is refused for its length of 65 alone. Round brackets in Bytes(31, 7) mean 31 bytes
// of value 7, while braces list the bytes themselves.
INSTANTIATE_TEST_SUITE_P(
    Malformed, KeyMessageDecoding,
    ::testing::Values(MalformedKeyMessage{"Empty", {}}, MalformedKeyMessage{"CutCount", {10, 0}},
                      MalformedKeyMessage{"CutText", Concat({Little(10, 4), Bytes(5, 'A')})},
                      MalformedKeyMessage{"TrailingByte", Concat({WireString("TAZMERIN99"), Bytes{0}})},
                      MalformedKeyMessage{"ShortToken", Concat({WireString("TAZMERIN99"), Bytes(31, 7)})},
                      MalformedKeyMessage{"LongToken", Concat({WireString("TAZMERIN99"), Bytes(33, 7)})},
                      MalformedKeyMessage{"Oversized", WireString(std::string(65, 'A'))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AcceptMessage, IsRecognisedOnlyWhole)
{
    const auto accept = Handshake::AcceptMessage();
    const Bytes bytes(accept.begin(), accept.end());
    EXPECT_EQ(bytes.size(), 8u);
    EXPECT_TRUE(Handshake::IsAcceptMessage(bytes));
    // Seven of the eight bytes, and below nine with the right eight in front: neither a beginning
    // nor a longer message may pass.
    EXPECT_FALSE(Handshake::IsAcceptMessage(Bytes(bytes.begin(), bytes.end() - 1)));
    EXPECT_FALSE(Handshake::IsAcceptMessage(Concat({bytes, Bytes{0}})));
}

// A packet identifier written as eight little-endian bytes is as long as the accept message, so an
// equal value could not be told from it. The check runs over the request and response catalogs,
// which means a packet added there is covered without a change here.
TEST(AcceptMessage, IsNoPacketIdentifier)
{
    const auto accept = Handshake::AcceptMessage();
    const auto differsFromAccept = [&]<class Packet>() {
        EXPECT_FALSE(Handshake::IsAcceptMessage(Little(Packet::TypeId, 8))) << Packet::FullName;
    };
    TazmerinServer::Common::AllRequests::ForEach(differsFromAccept);
    TazmerinServer::Common::AllResponses::ForEach(differsFromAccept);
}

// The server's hello carries its long-term key and then this connection's ephemeral key; a hello
// of the older one-key form, or with a byte too many or too few, is none.
TEST(ServerHello, CarriesBothKeysInOrderAndOnlyWhole)
{
    Handshake::ServerHello hello;
    // Two different fill values, so keys written or read in the wrong order would show.
    hello.Static.fill(0x11);
    hello.Ephemeral.fill(0x22);
    const Bytes encoded = Handshake::EncodeServerHello(hello);
    ASSERT_EQ(encoded.size(), 8 + 2 * kPublicKeySize);
    // The long-term key starts right after the eight leading bytes, and the last byte of the
    // message belongs to the ephemeral key.
    EXPECT_EQ(encoded[8], 0x11);
    EXPECT_EQ(encoded.back(), 0x22);
    const auto decoded = Handshake::DecodeServerHello(encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Static, hello.Static);
    EXPECT_EQ(decoded->Ephemeral, hello.Ephemeral);

    // Taking off one whole key leaves the length of the older one-key form.
    EXPECT_FALSE(Handshake::DecodeServerHello(Bytes(encoded.begin(), encoded.end() - kPublicKeySize)));
    EXPECT_FALSE(Handshake::DecodeServerHello(Bytes(encoded.begin(), encoded.end() - 1)));
    Bytes longer = encoded;
    longer.push_back(0);
    EXPECT_FALSE(Handshake::DecodeServerHello(longer));
    // Neither hello is taken for the other.
    EXPECT_FALSE(Handshake::DecodeClientHello(encoded));
    EXPECT_FALSE(Handshake::DecodeServerHello(Handshake::EncodeClientHello(hello.Static)));
}

// Each of these reasons needs a code of its own that maps back to it. A reason added for the other
// end to hear belongs in this list too.
TEST(DisconnectCodes, ReasonsTheOtherEndMustHearSurviveTheWire)
{
    for (const auto reason : {DisconnectReason::Rejected, DisconnectReason::ServerShutdown,
                              DisconnectReason::HandshakeTimeout, DisconnectReason::ProtocolViolation,
                              DisconnectReason::Closed, DisconnectReason::ServerKeyMismatch,
                              DisconnectReason::Tampered}) {
        const std::uint32_t code = Handshake::ToWireCode(reason);
        EXPECT_NE(code, 0u) << ToString(reason); // 0 is what ENet reports for a timed-out link
        EXPECT_EQ(Handshake::FromWireCode(code), reason) << ToString(reason);
    }
}

// These three describe what one end saw for itself, so the other end is told only that the link
// closed. An unknown number such as 999 gives the same reason and no error, so a code this end
// does not know can still be handled.
TEST(DisconnectCodes, LocalReasonsReachThePeerAsClosedAndUnknownCodesReadAsClosed)
{
    for (const auto reason : {DisconnectReason::LocalDisconnect, DisconnectReason::Timeout, DisconnectReason::Unreachable}) {
        EXPECT_EQ(Handshake::FromWireCode(Handshake::ToWireCode(reason)), DisconnectReason::Closed) << ToString(reason);
    }
    EXPECT_EQ(Handshake::FromWireCode(999), DisconnectReason::Closed);
}

} // namespace
