// Decoder faults found by fuzzing the client's message decoder, kept so they stay fixed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/packet_codec.h"
#include "protocol/responses.h"
#include "support/bytes.h"

namespace TazmerinServer::Common {
namespace {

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

} // namespace
} // namespace TazmerinServer::Common
