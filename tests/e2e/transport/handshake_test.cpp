// The key handshake against hand-driven ENet peers that break it: a peer that does not speak
// it, one that never sends its key, a server that never answers the key, and a peer that
// replays or forges sealed messages.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <optional>

#include "net/transport/client_transport.h"
#include "net/transport/handshake.h"
#include "net/transport/sealed_session.h"
#include "net/transport/server_transport.h"
#include "support/transport_recorder.h"

namespace {

using namespace Tazmerin::Net;
using Tazmerin::Testing::EventRecorder;
using Tazmerin::Testing::EventSource;
using Tazmerin::Testing::PumpUntil;
using Kind = Tazmerin::Testing::RecordedEvent::Kind;

// The server and the peers that do send a key use this same one, so no refusal in these tests can
// come from a wrong key.
constexpr const char* kKey = "TESTKEYS42";

// A bare ENet host that records what it is told and says only what the test makes it say.
class RawHost {
public:
    // With a null address the host can only connect out; with one it is bound and can be connected
    // to, which is how a test makes it act as the server.
    explicit RawHost(const ENetAddress* address)
    {
        enet_initialize();
        // Room for 4 peers on 1 channel. The last two zeros leave the bandwidth unlimited in both
        // directions.
        _host = enet_host_create(address, 4, 1, 0, 0);
        // Throwing here means the destructor does not run, so it never sees a null host.
        if (_host == nullptr) {
            throw std::runtime_error("enet_host_create failed");
        }
    }
    // ENet frees the host's peers along with it and sends them no goodbye, so the other end would
    // only notice by a timeout.
    ~RawHost() { enet_host_destroy(_host); }
    // A copy would destroy the same host twice, and the functions made by Source hold a pointer to
    // this object, so it must stay where it is.
    RawHost(const RawHost&) = delete;
    RawHost& operator=(const RawHost&) = delete;

    // Only meaningful for a host created with an address: ENet then stores the port it really
    // bound, so asking for port 0 gives the one the system picked.
    std::uint16_t Port() const { return _host->address.port; }

    // The number in data travels with the connect request, before any message. It is how a peer
    // says which handshake it means to speak.
    void Connect(std::uint16_t port, std::uint32_t data)
    {
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        // This only queues the request; it leaves when the host is next serviced, so a test must
        // pump the peer's Source afterwards.
        _peer = enet_host_connect(_host, &address, 1, data);
    }

    // Needs an earlier Connect, since _peer is null until then. ENet copies the bytes, so a
    // temporary may be passed, and reliable packets on one channel arrive in the order they were
    // sent.
    void Send(std::span<const std::uint8_t> message)
    {
        enet_peer_send(_peer, 0, enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
    }

    // The first function takes what is already there without waiting, the second may wait up to
    // the given limit. Both refer to this host, which must outlive them.
    EventSource Source()
    {
        return {[this] { Service(0); }, [this](std::chrono::milliseconds limit) { Service(limit.count()); }};
    }

    // Empty until a disconnect arrives, so even a disconnect that carries 0 can be told from none
    // at all.
    std::optional<std::uint32_t> DisconnectData;
    // One entry per packet in order of arrival. In the sealed handshake entry 0 is the server's
    // hello and entry 1 its accept message.
    std::vector<std::vector<std::uint8_t>> Received;
    // Stays true after a later disconnect: it says the link was once up, not that it still is.
    bool Connected = false;

private:
    // Only the first call may wait; the following ones use 0 and drain what has queued up. An
    // error result ends the loop just as an empty queue does.
    void Service(long long milliseconds)
    {
        ENetEvent event{};
        int result = enet_host_service(_host, &event, static_cast<enet_uint32>(milliseconds));
        while (result > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                Connected = true;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                DisconnectData = event.data;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                Received.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
                // ENet leaves a received packet to the caller to free, so its bytes are copied out
                // first.
                enet_packet_destroy(event.packet);
            }
            result = enet_host_service(_host, &event, 0);
        }
    }

    ENetHost* _host = nullptr;
    // Belongs to _host and is freed with it, so it is never destroyed by itself.
    ENetPeer* _peer = nullptr;
};

std::unique_ptr<ServerTransport> StartServer(EventRecorder& events, std::chrono::milliseconds handshakeTimeout)
{
    ServerOptions options;
    // Port 0 lets the system pick a free port, which tests read back with Port(), so they do not
    // compete for a fixed one.
    options.Port = 0;
    options.ConnectionKey = kKey;
    options.Timings.HandshakeTimeout = handshakeTimeout;
    return std::make_unique<ServerTransport>(events, options);
}

TEST(ServerHandshake, APeerThatDoesNotSpeakTheHandshakeIsRejected)
{
    EventRecorder events;
    const auto server = StartServer(events, std::chrono::seconds(5));
    RawHost peer(nullptr);
    // The peer sends no message at all, so the refusal can only come from the connect data of 0.
    peer.Connect(server->Port(), 0);

    // The two ends hear of the disconnect at different times. Waiting for both makes the
    // dereferences below valid.
    ASSERT_TRUE(PumpUntil([&] { return peer.DisconnectData && events.Has(Kind::Disconnected); },
                          {EventSource::Of(*server), peer.Source()}));
    EXPECT_EQ(*peer.DisconnectData, Handshake::ToWireCode(DisconnectReason::Rejected));
    EXPECT_EQ(events.First(Kind::Disconnected)->Reason, DisconnectReason::Rejected);
    EXPECT_FALSE(events.Has(Kind::Connected));
}

TEST(ServerHandshake, APeerThatNeverSendsItsKeyIsDroppedInTime)
{
    EventRecorder events;
    const auto server = StartServer(events, std::chrono::milliseconds(200));
    RawHost peer(nullptr);
    // The right connect data gets the peer past the first check; its silence after that is what
    // runs out the 200 ms.
    peer.Connect(server->Port(), Handshake::kSealedConnectMagic);

    ASSERT_TRUE(PumpUntil([&] { return peer.DisconnectData && events.Has(Kind::Disconnected); },
                          {EventSource::Of(*server), peer.Source()}));
    EXPECT_TRUE(peer.Connected);
    EXPECT_EQ(*peer.DisconnectData, Handshake::ToWireCode(DisconnectReason::HandshakeTimeout));
    EXPECT_EQ(events.First(Kind::Disconnected)->Reason, DisconnectReason::HandshakeTimeout);
    // The server says nothing first: its hello comes only in answer to the client's.
    EXPECT_TRUE(peer.Received.empty());
}

TEST(ClientHandshake, AServerThatNeverAnswersTheKeyTimesOut)
{
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = 0;
    RawHost silentServer(&address);
    EventRecorder events;
    ClientOptions options;
    options.ConnectionKey = kKey;
    // The silent host is still serviced, so the ENet connect itself succeeds. That is why the
    // reason is the handshake timeout and not an unreachable server.
    options.Timings.HandshakeTimeout = std::chrono::milliseconds(300);
    ClientTransport client(events, options);
    const ConnectionId id = client.Connect("127.0.0.1", silentServer.Port());

    ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Disconnected); }, {EventSource::Of(client), silentServer.Source()}));
    EXPECT_EQ(events.DisconnectReasonOf(id), DisconnectReason::HandshakeTimeout);
    EXPECT_FALSE(events.Has(Kind::Connected));
    // What the client said meanwhile: only its hello with an ephemeral public key, never its
    // connection key before the link is sealed.
    ASSERT_EQ(silentServer.Received.size(), 1u);
    const std::optional<PublicKey> hello = Handshake::DecodeClientHello(silentServer.Received.front());
    EXPECT_TRUE(hello.has_value());
}

TEST(ServerHandshake, AnUnencryptedPeerIsRejectedUnlessTheServerAllowsIt)
{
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
        // A peer already refused has no link left to send the key on. One that is allowed sends it
        // unsealed, straight after connecting.
        if (!peer.DisconnectData) {
            peer.Send(Handshake::EncodeKeyMessage(kKey));
        }

        ASSERT_TRUE(PumpUntil([&] { return peer.DisconnectData || events.Has(Kind::Connected); },
                              {EventSource::Of(server), peer.Source()}))
            << "allowed " << allowed;
        EXPECT_EQ(events.Has(Kind::Connected), allowed);
        if (!allowed) {
            EXPECT_EQ(*peer.DisconnectData, Handshake::ToWireCode(DisconnectReason::Rejected));
        }
    }
}

// A hand-driven client that speaks the sealed handshake, then sends one message, a replay of
// it, a forged one and a second real one: the server hears the two real ones only, in order.
TEST(ServerHandshake, ReplayedAndForgedSealedMessagesAreDroppedAndCounted)
{
    EventRecorder events;
    const auto server = StartServer(events, std::chrono::seconds(5));
    RawHost peer(nullptr);
    peer.Connect(server->Port(), Handshake::kSealedConnectMagic);
    const KeyPair ephemeral = GenerateKeyPair();
    ASSERT_TRUE(PumpUntil([&] { return peer.Connected; }, {EventSource::Of(*server), peer.Source()}));
    peer.Send(Handshake::EncodeClientHello(ephemeral.Public));
    ASSERT_TRUE(PumpUntil([&] { return !peer.Received.empty(); }, {EventSource::Of(*server), peer.Source()}));
    const std::optional<PublicKey> serverKey = Handshake::DecodeServerHello(peer.Received.front());
    ASSERT_TRUE(serverKey);
    EXPECT_EQ(*serverKey, server->ServerKey());
    // Both ends derive the session from their own key pair and the other's public key, so the
    // server's hello must be decoded before anything can be sealed.
    std::optional<SealedSession> session = SealedSession::ForClient(ephemeral, *serverKey);
    ASSERT_TRUE(session);
    peer.Send(session->Seal(Handshake::EncodeKeyMessage(kKey)));
    // Two received messages are the hello and the sealed accept, so Received[1] below exists.
    ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Connected) && peer.Received.size() == 2; },
                          {EventSource::Of(*server), peer.Source()}));
    const auto accept = session->Open(peer.Received[1]);
    ASSERT_TRUE(accept);
    EXPECT_TRUE(Handshake::IsAcceptMessage(*accept));

    const std::vector<std::uint8_t> first = session->Seal(std::vector<std::uint8_t>{1, 2, 3});
    std::vector<std::uint8_t> forged = session->Seal(std::vector<std::uint8_t>{4, 5, 6});
    // Flipping one bit of the last byte keeps the length the same, so the server must notice the
    // change in the contents and not a wrong size.
    forged.back() ^= 0x01;
    peer.Send(first);
    // The very same bytes again, not a second sealing of the same text, which is what makes it a
    // replay.
    peer.Send(first);
    peer.Send(forged);
    peer.Send(session->Seal(std::vector<std::uint8_t>{7, 8, 9}));

    // Four messages were sent: two must be heard and two refused. Waiting for both counts means
    // all four have been dealt with before the checks.
    ASSERT_TRUE(PumpUntil([&] { return events.Count(Kind::Message) == 2 && server->RefusedMessages() == 2; },
                          {EventSource::Of(*server), peer.Source()}));
    std::vector<std::vector<std::uint8_t>> heard;
    for (const auto& event : events.Events) {
        if (event.What == Kind::Message) {
            heard.push_back(event.Data);
        }
    }
    EXPECT_EQ(heard, (std::vector<std::vector<std::uint8_t>>{{1, 2, 3}, {7, 8, 9}}));
    // Refused messages are dropped one by one and do not cost the peer its connection.
    EXPECT_FALSE(events.Has(Kind::Disconnected));
}

} // namespace
