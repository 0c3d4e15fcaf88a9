// The codec's table of handlers: every subscribed type reaches its own handler, a second
// subscription replaces the first, and a handler may replace its own subscription while it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/packet_catalog.h"
#include "protocol/packet_codec.h"

namespace TazmerinServer::Common {
namespace {

using Packets::Response::ChatMessageResponse;
using Packets::Response::KickPlayerResponse;

// The logger drops every line, so these tests judge the codec by its result and by which handlers
// ran.
PacketCodec QuietCodec()
{
    return PacketCodec([](const std::string&) {});
}

TEST(HandlerTable, EveryResponseReachesItsOwnHandlerInMessageOrder)
{
    PacketCodec codec = QuietCodec();
    // Some packets carry these records; with a kind left unregistered, the message would end in
    // UnregisteredRecord instead of Ok.
    codec.RegisterRecord<Player>();
    codec.RegisterRecord<LobbyInfo>();
    codec.RegisterRecord<LeaderboardData>();
    std::vector<std::string_view> seen;
    std::vector<std::uint8_t> message;
    AllResponses::ForEach([&]<class P>() {
        codec.Subscribe<P>([&](const P&) { seen.push_back(P::TypeName); });
        // Default values are enough, since only the choice of handler is checked. All packets go
        // into one message, so a single Decode has to find each handler in turn.
        const auto bytes = codec.Encode(P{});
        message.insert(message.end(), bytes.begin(), bytes.end());
    });

    const DecodeResult result = codec.Decode(message);

    // A second walk over the catalogue gives the order of the packets in the message; a handler
    // skipped, swapped or called twice makes the lists differ.
    std::vector<std::string_view> expected;
    AllResponses::ForEach([&]<class P>() { expected.push_back(P::TypeName); });
    EXPECT_EQ(result.Status, DecodeStatus::Ok);
    EXPECT_EQ(seen, expected);
}

TEST(HandlerTable, SecondSubscriptionReplacesTheFirst)
{
    PacketCodec codec = QuietCodec();
    int first = 0;
    int second = 0;
    codec.Subscribe<KickPlayerResponse>([&](const KickPlayerResponse&) { ++first; });
    codec.Subscribe<KickPlayerResponse>([&](const KickPlayerResponse&) { ++second; });

    codec.Decode(codec.Encode(KickPlayerResponse{.Id = 1}));

    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// Under AddressSanitizer this shows a handler destroyed while it still runs.
TEST(HandlerTable, HandlerReplacingItselfFinishesAndTheNextPacketGoesToTheNewOne)
{
    PacketCodec codec = QuietCodec();
    std::vector<std::string> log;
    const std::string name = "first";
    // The name is captured by value, so it lives inside the closure that the next statement
    // replaces. Reading it afterwards works only if the codec keeps the running handler alive
    // until it returns.
    codec.Subscribe<ChatMessageResponse>([&log, &codec, name](const ChatMessageResponse& packet) {
        codec.Subscribe<ChatMessageResponse>(
            [&log](const ChatMessageResponse& next) { log.push_back("second:" + next.Message); });
        log.push_back(name + ":" + packet.Message);
    });
    // Both packets share one message, so the new subscription has to take effect within the same
    // Decode call.
    std::vector<std::uint8_t> message = codec.Encode(ChatMessageResponse{.Id = 1, .Message = "a"});
    const auto next = codec.Encode(ChatMessageResponse{.Id = 1, .Message = "b"});
    message.insert(message.end(), next.begin(), next.end());

    const DecodeResult result = codec.Decode(message);

    EXPECT_EQ(result.PacketsHandled, 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"first:a", "second:b"}));
}

} // namespace
} // namespace TazmerinServer::Common
