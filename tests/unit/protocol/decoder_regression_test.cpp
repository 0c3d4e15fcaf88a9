// Faults found by fuzzing the client's message decoder (decoding, and encoding what was decoded
// again), kept so they stay fixed.
#include <gtest/gtest.h>

#include <string>
#include <ostream>
#include <vector>

#include "protocol/packet_codec.h"
#include "protocol/responses.h"
#include "support/bytes.h"

namespace TazmerinServer::Common {
namespace {

using Packets::Response::ChatMessageResponse;
using Tazmerin::Testing::Repeat;
using Packets::Response::KickPlayerResponse;

// A whole packet followed by the first 4 bytes of another identifier used to report the whole
// packet's identifier as the one of the packet that was cut.
TEST(DecoderRegression, MessageCutInsideAnIdentifierReportsNoIdentifier)
{
    std::vector<std::string> errors;
    PacketCodec codec([&](const std::string& line) { errors.push_back(line); });
    int kicks = 0;
    codec.Subscribe<KickPlayerResponse>([&](const KickPlayerResponse& packet) {
        EXPECT_EQ(packet.Id, 2);
        ++kicks;
    });
    const Tazmerin::Testing::Bytes message = Tazmerin::Testing::Concat(
        {codec.Encode(KickPlayerResponse{.Id = 2}), {0x25, 0x23, 0x22, 0x84}});

    const DecodeResult result = codec.Decode(message);

    EXPECT_EQ(result.Status, DecodeStatus::Truncated);
    EXPECT_EQ(result.PacketsHandled, 1u);
    EXPECT_EQ(result.FailedAt, 12u);
    EXPECT_EQ(result.FailedTypeId, 0u);
    EXPECT_EQ(kicks, 1);
    EXPECT_EQ(errors.size(), 1u);
}

// Text within the 32,767-unit limit can take more than the 65,534 bytes a receiver accepts; it
// used to go out whole and arrive as the empty string. It now arrives cut at a code point.
struct OverlongCase {
    const char* label;
    std::string text;
};

void PrintTo(const OverlongCase& value, std::ostream* out) { *out << value.label; }

class OverlongText : public ::testing::TestWithParam<OverlongCase> {};

TEST_P(OverlongText, ArrivesCutAtTheByteLimitNotEmpty)
{
    const std::string& text = GetParam().text;
    PacketCodec codec([](const std::string&) {});
    std::string received;
    codec.Subscribe<ChatMessageResponse>([&](const ChatMessageResponse& packet) { received = packet.Message; });

    codec.Decode(codec.Encode(ChatMessageResponse{.Id = 1, .Message = text}));

    // 65,534 bytes would end inside the 21,845th three-byte character: the cut leaves it out.
    EXPECT_EQ(received.size(), 65532u);
    EXPECT_TRUE(text.starts_with(received));
}

INSTANTIATE_TEST_SUITE_P(Texts, OverlongText, ::testing::Values(
    // What 21,846 malformed bytes decode to: as many U+FFFD, 65,538 bytes of UTF-8.
    OverlongCase{"ReplacementCharacters", Repeat("\xEF\xBF\xBD", 21846)},
    OverlongCase{"EuroSigns", Repeat("\xE2\x82\xAC", 25000)}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace TazmerinServer::Common
