// The transport's two ends against each other over 127.0.0.1, in one process: the key
// handshake, the check of the server's key, the disconnect reasons each end hears, message delivery and its limits, and
// reconnecting on the same client object.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "net/transport/client_transport.h"
#include "net/transport/server_key.h"
#include "net/transport/server_transport.h"
#include "support/temp_dir.h"
#include "support/silent_port.h"
#include "support/transport_recorder.h"

namespace {

using namespace Tazmerin::Net;
using Tazmerin::Testing::EventRecorder;
using Tazmerin::Testing::EventSource;
using Tazmerin::Testing::PumpUntil;
using Kind = Tazmerin::Testing::RecordedEvent::Kind;
using Bytes = std::vector<std::uint8_t>;

// The secret a client shows to be let in. It is separate from the server's own key pair, which
// ServerKeyCheck is about.
constexpr const char* kKey = "TESTKEYS42";

// Leaves every other option at its default.
ClientOptions ClientWithKey(std::string key)
{
    ClientOptions options;
    options.ConnectionKey = std::move(key);
    return options;
}

// Counts up from 7 and wraps after 255: Pattern(3) is 7, 8, 9, and the byte at index 249 is 0
// again. Neighbouring bytes differ, so lost or misplaced pieces of a long message show up in a
// comparison.
Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{7});
    return bytes;
}

// Each test gets a fresh server and client. Building them connects nothing, so a test may first
// swap the client or send on it while it is unconnected.
class TransportLink : public ::testing::Test {
protected:
    TransportLink()
    {
        ServerOptions options;
        options.Port = 0;
        options.ConnectionKey = kKey;
        server = std::make_unique<ServerTransport>(serverEvents, options);
        client = std::make_unique<ClientTransport>(clientEvents, ClientWithKey(kKey));
    }

    bool Pump(const std::function<bool()>& done)
    {
        // A test may destroy the server to see what the client hears, and from then on only the
        // client is left to drive.
        if (!server) {
            return PumpUntil(done, {EventSource::Of(*client)});
        }
        return PumpUntil(done, {EventSource::Of(*server), EventSource::Of(*client)});
    }

    // Connects and waits until both ends report the connection; returns the server's id for it.
    ConnectionId ConnectBothEnds()
    {
        // The recorder keeps events from earlier connections. On a second call the count starts at
        // 1, so the wait needs a second Connected event and is not satisfied by the old one.
        const std::size_t serverBefore = serverEvents.Count(Kind::Connected);
        const ConnectionId id = client->Connect("127.0.0.1", server->Port());
        // An ASSERT cannot be used in a function that returns a value, so a failure here is
        // recorded and the test goes on.
        EXPECT_TRUE(Pump([&] {
            return serverEvents.Count(Kind::Connected) > serverBefore && ClientConnected(id);
        }));
        return serverEvents.Events.back().Connection;
    }

    // Compares the id as well as the kind, so an earlier connection of the same client does not
    // count.
    bool ClientConnected(ConnectionId id) const
    {
        return std::any_of(clientEvents.Events.begin(), clientEvents.Events.end(),
                           [&](const auto& event) { return event.What == Kind::Connected && event.Connection == id; });
    }

    // The recorders are declared before the transports that report to them, so they are destroyed
    // after them and can still take events from a transport shutting down.
    EventRecorder serverEvents;
    EventRecorder clientEvents;
    std::unique_ptr<ServerTransport> server;
    std::unique_ptr<ClientTransport> client;
};

TEST_F(TransportLink, RightKeyConnectsBothEndsAndMessagesArriveInOrder)
{
    const ConnectionId serverSide = ConnectBothEnds();
    ASSERT_GE(serverEvents.Events.size(), 2u);
    // The server reports a peer as pending before its key is checked, and the same id carries on
    // once it is connected.
    EXPECT_EQ(serverEvents.Events[0].What, Kind::Pending);
    EXPECT_EQ(serverEvents.Events[1].What, Kind::Connected);
    EXPECT_EQ(serverEvents.Events[1].Connection, serverEvents.Events[0].Connection);

    // The largest allowed message is fragmented by ENet and still arrives whole, in order.
    const std::vector<Bytes> sent = {Bytes{1, 2, 3}, Pattern(kMaxMessageSize), Bytes{4}};
    for (const Bytes& message : sent) {
        ASSERT_TRUE(client->Send(message));
    }
    ASSERT_TRUE(server->Send(serverSide, Bytes{9, 8}));
    // Both directions are in flight at once, so the wait covers all three messages to the server
    // and the one back.
    ASSERT_TRUE(Pump([&] { return serverEvents.Count(Kind::Message) == 3 && clientEvents.Has(Kind::Message); }));
    EXPECT_EQ(serverEvents.Messages(), sent);
    EXPECT_EQ(clientEvents.Messages(), std::vector<Bytes>{Bytes({9, 8})});
}

TEST_F(TransportLink, WrongKeyIsRejectedAndToldApart)
{
    // The client with the right key is destroyed unused, and its replacement reports to the same
    // recorder.
    client = std::make_unique<ClientTransport>(clientEvents, ClientWithKey("WRONGKEY00"));
    const ConnectionId id = client->Connect("127.0.0.1", server->Port());
    ASSERT_TRUE(Pump([&] { return clientEvents.Has(Kind::Disconnected) && serverEvents.Has(Kind::Disconnected); }));

    EXPECT_EQ(clientEvents.DisconnectReasonOf(id), DisconnectReason::Rejected);
    EXPECT_FALSE(clientEvents.Has(Kind::Connected));
    const auto serverEnd = serverEvents.First(Kind::Disconnected);
    EXPECT_EQ(serverEnd->Reason, DisconnectReason::Rejected);
    // A wrong key never gets past pending, so code that acts on Connected does not see such a
    // peer.
    EXPECT_FALSE(serverEvents.Has(Kind::Connected));
}

TEST_F(TransportLink, MessagesOverTheLimitAreRefusedAtBothEnds)
{
    const ConnectionId serverSide = ConnectBothEnds();
    // One byte over is enough to be refused, while a message of exactly the limit goes through in
    // the in-order test. The caller learns it at once from the return value.
    EXPECT_FALSE(client->Send(Pattern(kMaxMessageSize + 1)));
    EXPECT_FALSE(server->Send(serverSide, Pattern(kMaxMessageSize + 1)));
}

TEST_F(TransportLink, SendsWithoutAConnectionAreDropped)
{
    // Send returns true although nobody is connected, so true means only that the message was
    // acceptable, not that it was or will be delivered.
    ASSERT_TRUE(client->Send(Bytes{0xEE}));
    const ConnectionId serverSide = ConnectBothEnds();
    ASSERT_TRUE(client->Send(Bytes{0x01}));
    ASSERT_TRUE(Pump([&] { return serverEvents.Has(Kind::Message); }));
    // If the early 0xEE had been kept for the next connection, it would be the first to arrive
    // here.
    EXPECT_EQ(serverEvents.Messages().front(), Bytes{0x01});

    client->Disconnect();
    client->Send(Bytes{0xEF});
    // Once the server has seen the connection end, nothing more can come over it, so the count
    // below is final and 0xEF was dropped.
    ASSERT_TRUE(Pump([&] { return serverEvents.DisconnectReasonOf(serverSide).has_value(); }));
    EXPECT_EQ(serverEvents.Count(Kind::Message), 1u);
}

TEST_F(TransportLink, LocalDisconnectIsReportedAtBothEnds)
{
    const ConnectionId serverSide = ConnectBothEnds();
    client->Disconnect();
    ASSERT_TRUE(Pump([&] {
        return clientEvents.Has(Kind::Disconnected) && serverEvents.DisconnectReasonOf(serverSide).has_value();
    }));
    // The side that closes hears LocalDisconnect and the other side Closed, so each can tell who
    // ended it.
    EXPECT_EQ(clientEvents.First(Kind::Disconnected)->Reason, DisconnectReason::LocalDisconnect);
    EXPECT_EQ(serverEvents.DisconnectReasonOf(serverSide), DisconnectReason::Closed);
}

TEST_F(TransportLink, ConnectAgainAfterADisconnectReconnectsOnTheSameTransport)
{
    const ConnectionId firstServerSide = ConnectBothEnds();
    const ConnectionId firstClientSide = clientEvents.First(Kind::Connected)->Connection;
    server->Disconnect(firstServerSide, DisconnectReason::ProtocolViolation);
    // The server learns of the end only when the client's acknowledgement is back: wait for both.
    ASSERT_TRUE(Pump([&] {
        return clientEvents.Has(Kind::Disconnected) && serverEvents.DisconnectReasonOf(firstServerSide).has_value();
    }));
    // Unlike a plain close by the client, a reason given by the server is sent along, and both
    // ends report the same one.
    EXPECT_EQ(clientEvents.DisconnectReasonOf(firstClientSide), DisconnectReason::ProtocolViolation);
    EXPECT_EQ(serverEvents.DisconnectReasonOf(firstServerSide), DisconnectReason::ProtocolViolation);

    const ConnectionId secondServerSide = ConnectBothEnds();
    // Ids are not reused for the next connection, so a late event for the old one cannot be taken
    // for the new one.
    EXPECT_NE(secondServerSide, firstServerSide);
    EXPECT_EQ(clientEvents.Count(Kind::Connected), 2u);
    ASSERT_TRUE(client->Send(Bytes{5}));
    ASSERT_TRUE(Pump([&] { return serverEvents.Has(Kind::Message); }));
    // The message must be credited to the new connection, though it comes from the same client
    // object.
    EXPECT_EQ(serverEvents.First(Kind::Message)->Connection, secondServerSide);
}

TEST_F(TransportLink, ConnectWhileConnectedReplacesTheConnection)
{
    const ConnectionId firstServerSide = ConnectBothEnds();
    const ConnectionId firstClientSide = clientEvents.First(Kind::Connected)->Connection;
    // There is no Disconnect in between: Connect itself has to close the old connection.
    const ConnectionId secondServerSide = ConnectBothEnds();

    // Needs no further pumping: the client has reported the end of the old connection by the time
    // the new one is up.
    EXPECT_EQ(clientEvents.DisconnectReasonOf(firstClientSide), DisconnectReason::LocalDisconnect);
    // The server may hear of the old connection's end after the new one is up, so this has to be
    // waited for.
    ASSERT_TRUE(Pump([&] { return serverEvents.DisconnectReasonOf(firstServerSide).has_value(); }));
    EXPECT_EQ(serverEvents.DisconnectReasonOf(firstServerSide), DisconnectReason::Closed);
    EXPECT_FALSE(serverEvents.DisconnectReasonOf(secondServerSide).has_value());
}

TEST_F(TransportLink, StoppingTheServerTellsItsClientsWhy)
{
    ConnectBothEnds();
    // Destroying the transport is what stops the server, and its clients are told as part of that.
    // Pump then drives only the client.
    server.reset();
    ASSERT_TRUE(Pump([&] { return clientEvents.Has(Kind::Disconnected); }));
    EXPECT_EQ(clientEvents.First(Kind::Disconnected)->Reason, DisconnectReason::ServerShutdown);
}

TEST(TransportUnreachable, AttemptsRunOutAgainstASilentPort)
{
    Tazmerin::Testing::SilentUdpPort silent;
    EventRecorder events;
    ClientOptions options;
    // Shortens the time allowed for connecting. No connection key is set, as the attempt never
    // gets far enough to need one.
    options.Timings.ConnectTimeout = std::chrono::milliseconds(300);
    ClientTransport client(events, options);
    const ConnectionId id = client.Connect("127.0.0.1", silent.Port());
    ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Disconnected); }, {EventSource::Of(client)}));
    EXPECT_EQ(events.DisconnectReasonOf(id), DisconnectReason::Unreachable);
    EXPECT_FALSE(events.Has(Kind::Connected));
}

TEST(TransportUnreachable, AnAddressThatDoesNotResolveIsUnreachable)
{
    EventRecorder events;
    ClientTransport client(events);
    // Names under .invalid are reserved and never resolve. Connect still returns an id, and the
    // failure arrives as events under it instead of an exception.
    const ConnectionId id = client.Connect("no-such-host.invalid", 7777);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(Kind::Disconnected); }, {EventSource::Of(client)}));
    EXPECT_EQ(events.DisconnectReasonOf(id), DisconnectReason::Unreachable);
    // Compared with a silent port, a failed lookup also reports an error, which tells a mistyped
    // name from a server that is down.
    EXPECT_TRUE(events.Has(Kind::NetworkError));
}

TEST(ServerTransportStart, ABadBindAddressThrows)
{
    EventRecorder events;
    ServerOptions options;
    options.Port = 0;
    options.BindAddress = "no-such-host.invalid";
    // A client reports a bad address as an event, but a server that cannot bind has nothing to
    // offer, so its constructor throws.
    EXPECT_THROW(ServerTransport(events, options), std::runtime_error);
}

// How a client checks the server's key: a configured key must match, and without one the key
// first seen for the address is remembered and a different one later is refused.
class ServerKeyCheck : public ::testing::Test {
protected:
    // Without an identity each server gets a key pair of its own, so two servers started this way
    // differ in their keys even on the same port.
    std::unique_ptr<ServerTransport> StartServer(std::uint16_t port = 0, std::optional<KeyPair> identity = {})
    {
        ServerOptions options;
        options.Port = port;
        options.ConnectionKey = kKey;
        options.Identity = identity;
        return std::make_unique<ServerTransport>(serverEvents, options);
    }

    // Connects once with `options`; the client's events.
    EventRecorder ConnectOnce(ServerTransport& server, ClientOptions options)
    {
        EventRecorder events;
        options.ConnectionKey = kKey;
        // The client lives only inside this call, so whatever a later call knows about the server
        // must come from the options or the known-servers file.
        ClientTransport client(events, options);
        client.Connect("127.0.0.1", server.Port());
        // Either outcome ends the wait, so a refusal is seen at once and the caller decides which
        // one was right.
        EXPECT_TRUE(PumpUntil([&] { return events.Has(Kind::Connected) || events.Has(Kind::Disconnected); },
                              {EventSource::Of(client), EventSource::Of(server)}));
        return events;
    }

    EventRecorder serverEvents;
    // Holds the known-servers file, so what one test remembers never reaches another.
    Tazmerin::Testing::TempDir folder;
};

TEST_F(ServerKeyCheck, TheConfiguredKeyConnects)
{
    const auto server = StartServer();
    ClientOptions options;
    options.ServerKey = ToHex(server->ServerKey());
    EXPECT_TRUE(ConnectOnce(*server, options).Has(Kind::Connected));
}

TEST_F(ServerKeyCheck, AWrongConfiguredKeyIsRefusedWithAClearMessage)
{
    const auto server = StartServer();
    // A real public key from a different pair, so it is well formed and has to be refused by
    // comparison, not as unreadable text.
    const std::string wrong = ToHex(GenerateKeyPair().Public);
    ClientOptions options;
    options.ServerKey = wrong;
    const EventRecorder events = ConnectOnce(*server, options);

    EXPECT_FALSE(events.Has(Kind::Connected));
    ASSERT_TRUE(events.Has(Kind::Disconnected));
    EXPECT_EQ(events.First(Kind::Disconnected)->Reason, DisconnectReason::ServerKeyMismatch);
    // One error must carry the key received and the key expected, so that a user can see which of
    // them to correct.
    ASSERT_EQ(events.Errors.size(), 1u);
    EXPECT_NE(events.Errors[0].find(ToHex(server->ServerKey())), std::string::npos) << events.Errors[0];
    EXPECT_NE(events.Errors[0].find(wrong), std::string::npos) << events.Errors[0];
    EXPECT_NE(events.Errors[0].find("refusing to connect"), std::string::npos) << events.Errors[0];
    // The server never accepted it: the connection key was not sent.
    EXPECT_FALSE(serverEvents.Has(Kind::Connected));
}

TEST_F(ServerKeyCheck, AKeyIsRememberedOnFirstSightAndAChangedOneIsRefused)
{
    ClientOptions options;
    // The file does not exist yet, so the first connection has nothing to compare with and stores
    // the key it sees.
    options.KnownServersFile = folder / "known_servers";
    std::uint16_t port = 0;
    {
        // This server must be gone before the next one can bind the same port, hence the inner
        // scope. The port number is kept outside it.
        const auto server = StartServer();
        port = server->Port();
        EXPECT_TRUE(ConnectOnce(*server, options).Has(Kind::Connected));
        EXPECT_TRUE(ConnectOnce(*server, options).Has(Kind::Connected)); // the same key again
    }
    // Another server, another key, on the same address.
    const auto impostor = StartServer(port);
    const EventRecorder events = ConnectOnce(*impostor, options);
    EXPECT_FALSE(events.Has(Kind::Connected));
    EXPECT_EQ(events.First(Kind::Disconnected)->Reason, DisconnectReason::ServerKeyMismatch);
    ASSERT_EQ(events.Errors.size(), 1u);
    // The wording differs from that for a wrong configured key, as here the user has set nothing
    // and the expected key comes from the file.
    EXPECT_NE(events.Errors[0].find("not the key remembered"), std::string::npos) << events.Errors[0];
}

TEST_F(ServerKeyCheck, AnUnencryptedClientIsRefusedByADefaultServerAndTakenByOneThatAllowsIt)
{
    const auto strict = StartServer();
    ClientOptions options;
    options.Unencrypted = true;
    const EventRecorder refused = ConnectOnce(*strict, options);
    EXPECT_EQ(refused.First(Kind::Disconnected)->Reason, DisconnectReason::Rejected);

    // StartServer has no parameter for this setting, so the lenient server is built by hand, with
    // a recorder of its own to keep the strict server's events apart.
    ServerOptions lenientOptions;
    lenientOptions.Port = 0;
    lenientOptions.ConnectionKey = kKey;
    lenientOptions.AllowUnencrypted = true;
    EventRecorder lenientEvents;
    ServerTransport lenient(lenientEvents, lenientOptions);
    // The same client options are accepted here, so the refusal above came from the server's
    // setting alone.
    EXPECT_TRUE(ConnectOnce(lenient, options).Has(Kind::Connected));
}

} // namespace
