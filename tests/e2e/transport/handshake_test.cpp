// The key handshake against hand-driven ENet peers that break it: a peer that does not speak
// it, one that never sends its key, a server that never answers the key, and a peer that
// replays, forges or alters sealed messages.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <optional>

#include "net/transport/client_transport.h"
#include "net/transport/device_token.h"
#include "net/transport/handshake.h"
#include "net/transport/sealed_session.h"
#include "net/transport/server_transport.h"
#include "support/raw_enet_host.h"
#include "support/transport_recorder.h"

namespace {

using namespace Tazmerin::Net;
using Tazmerin::Testing::EventRecorder;
using Tazmerin::Testing::EventSource;
using Tazmerin::Testing::PumpUntil;
using Kind = Tazmerin::Testing::RecordedEvent::Kind;
using Tazmerin::Testing::RawHost;

// Servers, the real client and the hand-driven peers all use this one key, so no refusal below can
// come from a key that does not match.
constexpr const char* kKey = "TESTKEYS42";

// Port 0 lets the system pick a free port, which the tests read back with Port(), so runs side by
// side do not collide. The server reports to the recorder by reference, so callers declare the
// recorder first and it outlives the server.
std::unique_ptr<ServerTransport> StartServer(EventRecorder& events, std::chrono::milliseconds handshakeTimeout)
{
    ServerOptions options;
    options.Port = 0;
    options.ConnectionKey = kKey;
    options.Timings.HandshakeTimeout = handshakeTimeout;
    return std::make_unique<ServerTransport>(events, options);
}

// The peer connects with 0 where a handshake magic belongs and sends nothing more. The server has
// to refuse on that value alone: the 5 s handshake timeout would give another reason.
TEST(ServerHandshake, APeerThatDoesNotSpeakTheHandshakeIsRejected)
{
    EventRecorder events;
    const auto server = StartServer(events, std::chrono::seconds(5));
    RawHost peer(nullptr);
    peer.Connect(server->Port(), 0);

    // Both ends are pumped from this one thread and learn of the end at different moments. Waiting
    // for only one of them could leave DisconnectData empty when it is read below.
    ASSERT_TRUE(PumpUntil([&] { return peer.DisconnectData && events.Has(Kind::Disconnected); },
                          {EventSource::Of(*server), peer.Source()}));
    // The reason crosses the network as a number in the disconnect itself, so the peer's raw value
    // is compared with the wire code and the server's own event with the enum.
    EXPECT_EQ(*peer.DisconnectData, Handshake::ToWireCode(DisconnectReason::Rejected));
    EXPECT_EQ(events.First(Kind::Disconnected)->Reason, DisconnectReason::Rejected);
    EXPECT_FALSE(events.Has(Kind::Connected));
}

// The right magic gets the peer past the first check, and then it stays silent. The timeout is cut
// to 200 ms so that the test is quick.
TEST(ServerHandshake, APeerThatNeverSendsItsKeyIsDroppedInTime)
{
    EventRecorder events;
    const auto server = StartServer(events, std::chrono::milliseconds(200));
    RawHost peer(nullptr);
    peer.Connect(server->Port(), Handshake::kSealedConnectMagic);

    ASSERT_TRUE(PumpUntil([&] { return peer.DisconnectData && events.Has(Kind::Disconnected); },
                          {EventSource::Of(*server), peer.Source()}));
    EXPECT_TRUE(peer.Connected);
    EXPECT_EQ(*peer.DisconnectData, Handshake::ToWireCode(DisconnectReason::HandshakeTimeout));
    EXPECT_EQ(events.First(Kind::Disconnected)->Reason, DisconnectReason::HandshakeTimeout);
    // The server speaks second: until a client hello comes in, it sends nothing, not even its
    // public keys.
    EXPECT_TRUE(peer.Received.empty());
}

TEST(ClientHandshake, AServerThatNeverAnswersTheKeyTimesOut)
{
    // The silent server is a bare host bound to loopback on a port the system picks. It completes
    // the ENet connect, so the client gets as far as sending its hello, but nothing ever replies.
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = 0;
    RawHost silentServer(&address);
    EventRecorder events;
    ClientOptions options;
    options.ConnectionKey = kKey;
    options.Timings.HandshakeTimeout = std::chrono::milliseconds(300);
    ClientTransport client(events, options);
    const ConnectionId id = client.Connect("127.0.0.1", silentServer.Port());

    ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Disconnected); }, {EventSource::Of(client), silentServer.Source()}));
    EXPECT_EQ(events.DisconnectReasonOf(id), DisconnectReason::HandshakeTimeout);
    EXPECT_FALSE(events.Has(Kind::Connected));
    // What the client said meanwhile: only its hello with an ephemeral public key, never its
    // connection key before the link is sealed.
    ASSERT_EQ(silentServer.Received.size(), 1u);
    // Decoding as a client hello shows that the single message received is the hello and not the
    // key message.
    const std::optional<PublicKey> hello = Handshake::DecodeClientHello(silentServer.Received.front());
    EXPECT_TRUE(hello.has_value());
}

TEST(ServerHandshake, AnUnencryptedPeerIsRejectedUnlessTheServerAllowsIt)
{
    // Each pass builds a new recorder, server and peer, so a Connected event from one setting
    // cannot count for the other.
    for (const bool allowed : {false, true}) {
        EventRecorder events;
        ServerOptions options;
        options.Port = 0;
        options.ConnectionKey = kKey;
        options.AllowUnencrypted = allowed;
        ServerTransport server(events, options);
        RawHost peer(nullptr);
        peer.Connect(server.Port(), Handshake::kConnectMagic);
        // A refused peer may hear the refusal before, or instead of, the connect.
        ASSERT_TRUE(PumpUntil([&] { return peer.Connected || peer.DisconnectData; },
                              {EventSource::Of(server), peer.Source()}));
        // Only a peer that has not been refused yet sends its key, here unsealed. With unencrypted
        // peers allowed, this message is what gets it accepted.
        if (!peer.DisconnectData) {
            peer.Send(Handshake::EncodeKeyMessage(kKey));
        }

        // Either outcome ends the wait, so a wrong decision shows up at once in the check below
        // and not as a timeout. When Connected is absent, DisconnectData must be set, which the
        // refused branch relies on.
        ASSERT_TRUE(PumpUntil([&] { return peer.DisconnectData || events.Has(Kind::Connected); },
                              {EventSource::Of(server), peer.Source()}))
            << "allowed " << allowed;
        EXPECT_EQ(events.Has(Kind::Connected), allowed);
        if (!allowed) {
            EXPECT_EQ(*peer.DisconnectData, Handshake::ToWireCode(DisconnectReason::Rejected));
        }
    }
}

// A hand-driven client that speaks the sealed handshake up to the server's accept.
struct SealedPeer {
    // A null address makes a host that only connects out. The session stays empty until
    // SignOnSealed has both of the server's public keys.
    RawHost host{nullptr};
    std::optional<SealedSession> session;
};

// Plays the client's side step by step: connect with the magic, send an ephemeral public key, read
// the server's hello, derive the session, then send the connection key sealed. It returns void
// because the ASSERT macros need that, so the session is handed back through the peer.
void SignOnSealed(SealedPeer& peer, ServerTransport& server, EventRecorder& events,
                  std::uint32_t magic = Handshake::kSealedConnectMagic, const std::optional<DeviceToken>& device = {})
{
    peer.host.Connect(server.Port(), magic);
    KeyPair ephemeral = GenerateKeyPair();
    ASSERT_TRUE(PumpUntil([&] { return peer.host.Connected; }, {EventSource::Of(server), peer.host.Source()}));
    peer.host.Send(Handshake::EncodeClientHello(ephemeral.Public));
    ASSERT_TRUE(PumpUntil([&] { return !peer.host.Received.empty(); }, {EventSource::Of(server), peer.host.Source()}));
    const std::optional<Handshake::ServerHello> hello = Handshake::DecodeServerHello(peer.host.Received.front());
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->Static, server.ServerKey());
    // The session is derived from the client's ephemeral pair and the server's static and
    // ephemeral keys, so it cannot exist before the hello has been read. From here on, what the
    // peer sends is sealed.
    peer.session = SealedSession::ForClient(ephemeral, hello->Static, hello->Ephemeral);
    ASSERT_TRUE(peer.session);
    peer.host.Send(peer.session->Seal(Handshake::EncodeKeyMessage(kKey, device)));
    // Two messages are expected in all: the plain server hello at index 0 and the sealed accept at
    // index 1. The accept is the first message this session opens.
    ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Connected) && peer.host.Received.size() == 2; },
                          {EventSource::Of(server), peer.host.Source()}));
    const auto accept = peer.session->Open(peer.host.Received[1]);
    ASSERT_TRUE(accept);
    EXPECT_TRUE(Handshake::IsAcceptMessage(*accept));
}

// A client of either handshake version is accepted; one that sends its device token is
// reported as that device (by the token's digest, never the token), and its keep-alive reaches
// the listener as a keep-alive, never as a message.
TEST(ServerHandshake, TakesBothVersionsTheDeviceTokenAndKeepAlives)
{
    DeviceToken token{};
    token.fill(9);
    for (const bool older : {true, false}) {
        EventRecorder events;
        const auto server = StartServer(events, std::chrono::seconds(5));
        SealedPeer peer;
        // The older pass uses the magic without extras and shows no token, so no Device event may
        // follow. The newer pass sends both the current magic and the token.
        SignOnSealed(peer, *server, events,
                     older ? Handshake::kSealedConnectMagicWithoutExtras : Handshake::kSealedConnectMagic,
                     older ? std::nullopt : std::optional<DeviceToken>(token));
        // The keep-alive goes ahead of the data message, so once the message is recorded the
        // keep-alive has had its turn and can be counted.
        peer.host.Send(peer.session->Seal(Handshake::KeepAliveMessage()));
        peer.host.Send(peer.session->Seal(std::vector<std::uint8_t>{1, 2, 3}));
        ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Message); }, {EventSource::Of(*server), peer.host.Source()}))
            << "older " << older;
        EXPECT_EQ(events.Count(Kind::KeepAlive), 1u);
        EXPECT_EQ(events.Messages(), (std::vector<std::vector<std::uint8_t>>{{1, 2, 3}}));
        if (older) {
            EXPECT_FALSE(events.Has(Kind::Device));
        } else {
            ASSERT_TRUE(events.Has(Kind::Device));
            EXPECT_EQ(events.First(Kind::Device)->DeviceId, DeviceId(token));
            EXPECT_EQ(DeviceId(token).size(), 32u);
        }
    }
}

// The token a client shows depends on its secret and on the server, and stays the same for both.
TEST(DeviceToken, IsTheSameForOneServerAndDiffersBetweenServersAndDevices)
{
    // The three checks change one input at a time: nothing, then the server key, then the device
    // secret.
    const DeviceSecret device = NewDeviceSecret();
    const PublicKey one = GenerateKeyPair().Public;
    const PublicKey two = GenerateKeyPair().Public;
    EXPECT_EQ(DeviceTokenFor(device, one), DeviceTokenFor(device, one));
    EXPECT_NE(DeviceTokenFor(device, one), DeviceTokenFor(device, two));
    EXPECT_NE(DeviceTokenFor(device, one), DeviceTokenFor(NewDeviceSecret(), one));
}

// How a message that reaches the server after a good one was spoiled on the way.
enum class Spoiled { Replayed, Forged, Renumbered, Truncated };

// A replay returns the good message byte for byte. The other cases seal a new message on the
// peer's own session, so only the change made below sets it apart from one the server would take.
std::vector<std::uint8_t> Spoil(Spoiled how, const std::vector<std::uint8_t>& good, SealedSession& session)
{
    std::vector<std::uint8_t> bad = how == Spoiled::Replayed ? good : session.Seal(std::vector<std::uint8_t>{4, 5, 6});
    switch (how) {
    case Spoiled::Replayed: break;
    // Flips the lowest bit of the last byte, so 0x10 would become 0x11, and leaves the length as
    // it was.
    case Spoiled::Forged: bad.back() ^= 0x01; break;
    // Changes only the first byte, by one bit: a 1 would become 3 and a 2 would become 0.
    case Spoiled::Renumbered: bad[0] ^= 0x02; break;
    // One byte less than the sealing overhead, so it is too short to be even an empty sealed
    // message.
    case Spoiled::Truncated: bad.resize(kSealOverhead - 1); break;
    }
    return bad;
}

class SpoiledSealedMessage : public ::testing::TestWithParam<Spoiled> {};

// The server hears the good message, then the spoiled one ends the connection as Tampered (the
// client hears why, the refusal is counted) and nothing after it is taken.
TEST_P(SpoiledSealedMessage, EndsTheConnectionAsTamperedAndIsCounted)
{
    EventRecorder events;
    const auto server = StartServer(events, std::chrono::seconds(5));
    SealedPeer peer;
    SignOnSealed(peer, *server, events);
    // Kept in a variable because the replay case must send these same bytes a second time.
    const std::vector<std::uint8_t> first = peer.session->Seal(std::vector<std::uint8_t>{1, 2, 3});
    peer.host.Send(first);
    peer.host.Send(Spoil(GetParam(), first, *peer.session));
    // Sealed properly and sent after the spoiled message. If the server went on reading after the
    // tampering, this would be recorded as a second message and the count below would be 2.
    peer.host.Send(peer.session->Seal(std::vector<std::uint8_t>{7, 8, 9}));

    ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Disconnected) && peer.host.DisconnectData; },
                          {EventSource::Of(*server), peer.host.Source()}));
    EXPECT_EQ(events.First(Kind::Disconnected)->Reason, DisconnectReason::Tampered);
    EXPECT_EQ(*peer.host.DisconnectData, Handshake::ToWireCode(DisconnectReason::Tampered));
    EXPECT_EQ(server->RefusedMessages(), 1u);
    ASSERT_EQ(events.Count(Kind::Message), 1u);
    EXPECT_EQ(events.First(Kind::Message)->Data, (std::vector<std::uint8_t>{1, 2, 3}));
}

// Without a name generator the cases are numbered in this order, from 0 for Replayed to 3 for
// Truncated. A new way of spoiling needs a case in Spoil and an entry here.
INSTANTIATE_TEST_SUITE_P(Ways, SpoiledSealedMessage,
                         ::testing::Values(Spoiled::Replayed, Spoiled::Forged, Spoiled::Renumbered, Spoiled::Truncated));

// A key message altered on the way is tampering, not a wrong connection key.
TEST(ServerHandshake, AnAlteredKeyMessageIsTamperedNotRejected)
{
    // The handshake is written out here because SignOnSealed sends an intact key message and waits
    // to be accepted.
    EventRecorder events;
    const auto server = StartServer(events, std::chrono::seconds(5));
    RawHost peer(nullptr);
    peer.Connect(server->Port(), Handshake::kSealedConnectMagic);
    const KeyPair ephemeral = GenerateKeyPair();
    ASSERT_TRUE(PumpUntil([&] { return peer.Connected; }, {EventSource::Of(*server), peer.Source()}));
    peer.Send(Handshake::EncodeClientHello(ephemeral.Public));
    ASSERT_TRUE(PumpUntil([&] { return !peer.Received.empty(); }, {EventSource::Of(*server), peer.Source()}));
    const auto hello = Handshake::DecodeServerHello(peer.Received.front());
    ASSERT_TRUE(hello);
    std::optional<SealedSession> session = SealedSession::ForClient(ephemeral, hello->Static, hello->Ephemeral);
    ASSERT_TRUE(session);
    std::vector<std::uint8_t> keyMessage = session->Seal(Handshake::EncodeKeyMessage(kKey));
    // One bit is flipped after sealing. The connection key inside was the right one, so the
    // altered bytes are the only ground for refusal.
    keyMessage[kSealOverhead / 2 + 4] ^= 0x40;
    peer.Send(keyMessage);

    ASSERT_TRUE(PumpUntil([&] { return peer.DisconnectData && events.Has(Kind::Disconnected); },
                          {EventSource::Of(*server), peer.Source()}));
    EXPECT_EQ(events.First(Kind::Disconnected)->Reason, DisconnectReason::Tampered);
    EXPECT_EQ(*peer.DisconnectData, Handshake::ToWireCode(DisconnectReason::Tampered));
    EXPECT_FALSE(events.Has(Kind::Connected));
}

} // namespace
