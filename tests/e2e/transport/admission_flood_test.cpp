// Connection admission under floods made on loopback against the real server: connects never
// completed from many addresses (as forged sources would send them), a steady stream of them,
// one that forges the players' own address, and connections held idle from a few addresses. In
// each, a real client gets in within 5 s.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "net/transport/client_transport.h"
#include "net/transport/handshake.h"
#include "support/running_server.h"
#include "tools/attacks/connect_flood.h"
#include "support/transport_recorder.h"

namespace {

using namespace Tazmerin;
using Testing::EventRecorder;
using Testing::EventSource;
using Testing::PumpUntil;
using Testing::RunningServer;
using Kind = Testing::RecordedEvent::Kind;

constexpr std::size_t kFloodConnects = 600;
constexpr std::chrono::seconds kAdmissionLimit{5};

// ENet hosts bound to 127.0.0.x that connect to the server; `serviced` ones answer it (and so
// complete the connect, then stay silent), the others never answer (half-open connects).
class FloodHosts {
public:
    FloodHosts(std::uint16_t port, std::size_t addresses, std::size_t connectsEach, bool serviced)
    {
        enet_initialize();
        for (std::size_t i = 0; i < addresses; ++i) {
            ENetAddress local{};
            enet_address_set_host(&local, ("127.0.0." + std::to_string(2 + i)).c_str());
            ENetHost* host = enet_host_create(&local, connectsEach, 1, 0, 0);
            if (host == nullptr) {
                throw std::runtime_error("cannot create a flood host");
            }
            _hosts.push_back(host);
            ENetAddress server{};
            enet_address_set_host(&server, "127.0.0.1");
            server.port = port;
            for (std::size_t c = 0; c < connectsEach; ++c) {
                enet_host_connect(host, &server, 1, Net::Handshake::kSealedConnectMagic);
            }
            enet_host_flush(host);
        }
        if (serviced) {
            _thread = std::thread([this] {
                while (!_stop) {
                    for (ENetHost* host : _hosts) {
                        ENetEvent event{};
                        while (enet_host_service(host, &event, 0) > 0) {
                            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                                enet_packet_destroy(event.packet);
                            }
                        }
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
        }
    }
    ~FloodHosts()
    {
        _stop = true;
        if (_thread.joinable()) {
            _thread.join();
        }
        for (ENetHost* host : _hosts) {
            enet_host_destroy(host);
        }
        enet_deinitialize();
    }
    FloodHosts(const FloodHosts&) = delete;
    FloodHosts& operator=(const FloodHosts&) = delete;

private:
    std::vector<ENetHost*> _hosts;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// Connects one real client; true once it has its player id (its first message).
bool RealClientGetsIn(const RunningServer& server)
{
    EventRecorder events;
    Net::ClientOptions options;
    options.ConnectionKey = Testing::kServerKey;
    options.ServerKey = server.serverKey;
    options.Timings.ConnectTimeout = kAdmissionLimit;
    Net::ClientTransport client(events, options);
    client.Connect("127.0.0.1", server.udpPort);
    return PumpUntil([&] { return events.Has(Kind::Message) || events.Has(Kind::Disconnected); },
                     {EventSource::Of(client)}, kAdmissionLimit) &&
           events.Has(Kind::Message);
}

std::vector<std::string> SmallTable() { return {"--max-connections", "64", "--max-connections-per-address", "4"}; }

TEST(AdmissionFlood, ARealClientGetsInDuringAFloodOfConnectsNeverCompleted)
{
    RunningServer server(SmallTable());
    // 600 connects from 150 addresses: far more than the table holds.
    FloodHosts flood(server.udpPort, kFloodConnects / 4, 4, false);
    EXPECT_TRUE(RealClientGetsIn(server)) << server.process->Stderr();
}

TEST(AdmissionFlood, ARealClientGetsInWhileConnectionsAreHeldIdle)
{
    RunningServer server(SmallTable());
    // 600 connects from 10 addresses, each completed and then held without a word.
    FloodHosts flood(server.udpPort, 10, kFloodConnects / 10, true);
    EXPECT_TRUE(RealClientGetsIn(server)) << server.process->Stderr();
}

// Forged connects keep coming while real clients connect one after the other.
struct SteadyFloodCase {
    const char* Name;
    double PerSecond;
    std::size_t Addresses;
    bool FromThePlayersAddress;
};

class SteadyFlood : public ::testing::TestWithParam<SteadyFloodCase> {};

TEST_P(SteadyFlood, EveryRealClientGetsInWhileItLasts)
{
    const SteadyFloodCase& flood = GetParam();
    RunningServer server;
    Tools::ConnectFloodOptions options{.Server = "127.0.0.1", .Port = server.udpPort, .PerSecond = flood.PerSecond,
                                       .Addresses = flood.Addresses, .Sources = {}};
    if (flood.FromThePlayersAddress) {
        options.Sources.assign(flood.Addresses, "127.0.0.1");
    }
    Tools::ConnectFlood connects(options);
    for (int client = 0; client < 3; ++client) {
        EXPECT_TRUE(RealClientGetsIn(server)) << "client " << client << "\n" << server.process->Stderr();
    }
    EXPECT_GT(connects.Sent(), 0u);
}

INSTANTIATE_TEST_SUITE_P(AdmissionFlood, SteadyFlood,
                         ::testing::Values(SteadyFloodCase{"FromManyAddresses", 5000, 500, false},
                                           // As someone who forges the players' own address sends
                                           // them: the address's share must not fill with them.
                                           SteadyFloodCase{"FromThePlayersOwnAddress", 2000, 20, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
