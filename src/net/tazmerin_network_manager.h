// The one owner of the connection to the game server for the whole run, on a node that survives
// scene loads. On creation it checks that the network is reachable, brings up the interface
// texts, signs in to the online services and fetches the remote configuration; unless the
// server is under maintenance it then starts the transport, creates the room event listener and
// connects. Every frame (in the network-poll phase) it lets the transport deliver its events,
// and it turns connects and disconnects into OnConnectedToServer and OnDisconnectedFromServer.
// Every request goes out through SendPacket. It shows nothing itself: what the player should see
// of the start-up (its steps, the information and maintenance messages, a rejected version, a
// refused server key) it reports through its session's events, and the overlay presents them.
// When the client closes normally it signs the player out before it disconnects, so that the
// server does not hold the player's seat as it does for a lost connection.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/services/http_client.h"
#include "engine/services/preferences.h"
#include "engine/services/url_opener.h"
#include "net/build_settings.h"
#include "net/client_session.h"
#include "net/concurrent_event.h"
#include "net/connection_reports.h"
#include "net/network_room_event_listener.h"
#include "net/online_services.h"
#include "net/packet_channel.h"
#include "net/remote_config.h"
#include "net/transport/client_transport.h"

enum class Connection { Connecting = 0, Connected = 1, Disconnected = 2 };

class TazmerinNetworkManager final : public Tazmerin::Engine::Behaviour,
                                     public PacketChannel,
                                     private Tazmerin::Net::TransportListener {
public:
    // What the manager works with besides its settings; all must outlive it.
    struct Services {
        // Keeps the installation id and the last remote configuration.
        Tazmerin::Engine::Preferences* Preferences = nullptr;
        // Opens the store page (OpenStorePage).
        Tazmerin::Engine::UrlOpener* UrlOpener = nullptr;
        // The session the manager serves and reports to; null means the session in use.
        ClientSession* Session = nullptr;
    };

    TazmerinNetworkManager(BuildSettings settings, Services services);
    ~TazmerinNetworkManager() override;

    // The session in use's live manager, or null.
    static TazmerinNetworkManager* Instance() { return ClientSession::Current().NetworkManager(); }
    // The session in use's room event listener: the manager's from StartConnection on; null before.
    static NetworkRoomEventListener* EventListener() { return ClientSession::Current().EventListener(); }
    // The session in use's connection events (ClientSession::OnConnectedToServer and
    // OnDisconnectedFromServer); the start-up reports are on the session too.
    static constexpr SessionEvent<&ClientSession::OnConnectedToServer> OnConnectedToServer{};
    static constexpr SessionEvent<&ClientSession::OnDisconnectedFromServer> OnDisconnectedFromServer{};

    // Sends a word suggestion through Instance.
    static void SendWordSuggestion(const std::string& word, std::uint8_t language);
    // Asks the server through Instance to delete the account, proven by the device password.
    static void DeleteAccount();
    // Loads the interface texts (blocking) and selects the language stored in UILanguage.
    static void InitializeLocalization();

    // One blocking GET of the check page: true when it answered.
    bool CheckForInternetConnection() const;
    // Connects (again) to the configured server on the same transport; when the start-up
    // stopped at an unreachable check page, it starts over from the check. Once the server's key
    // was refused it does nothing (logged): the key would be refused again and again.
    void Connect();
    // Opens the store page, where an outdated client is updated.
    void OpenStorePage() const;

    TazmerinServer::Common::PacketCodec& Codec() override { return _codec; }

    Connection ConnectionStatus() const { return _connectionStatus; }
    // The player id the server assigned; -1 while none is (before, and from every disconnect
    // until the next PlayerConnectionResponse). A later PlayerConnectionResponse on the same
    // connection (a player taking back their held seat's id) also updates GameSetup's id.
    std::int32_t Id() const { return _id; }
    const ::ConnectionSettings& ConnectionSettings() const { return _settings.Connection; }
    // Set when the server connects; kept after a disconnect.
    const std::optional<ServerPeer>& Server() const { return _server; }
    // True once the transport was started.
    bool ClientStarted() const { return _clientStarted; }
    // True once the server's key was refused in this run.
    bool ServerKeyRefused() const { return _serverKeyRefused; }
    // The remote maintenance switch as last fetched.
    bool IsServerInMaintenance() const { return _isServerInMaintenance; }
    // Null until StartConnection; the same object for every later Connect.
    const Tazmerin::Net::ClientTransport* Transport() const { return _transport.get(); }
    // The room event listener this manager created in StartConnection; null before.
    NetworkRoomEventListener* Listener() const { return _eventListener.get(); }

protected:
    void Awake() override;
    void OnDestroy() override;
    void SendMessage(std::span<const std::uint8_t> message) override;

private:
    void StartRemoteConfiguration();
    void OnRemoteConfigFetched();
    void StartConnection();
    void PollTransport();
    void OnPlayerId(std::int32_t id);
    void RefuseServerKey();

    void OnConnected(Tazmerin::Net::ConnectionId connection, const Tazmerin::Net::PeerAddress& address) override;
    void OnDisconnected(Tazmerin::Net::ConnectionId connection, Tazmerin::Net::DisconnectReason reason) override;
    void OnMessage(Tazmerin::Net::ConnectionId connection, std::span<const std::uint8_t> message) override;
    void OnNetworkError(int code, std::string_view description) override;

    BuildSettings _settings;
    Services _services;
    ClientSession& _session;
    TazmerinServer::Common::PacketCodec _codec;
    std::unique_ptr<Tazmerin::Engine::HttpClient> _http;
    std::unique_ptr<OnlineServices> _onlineServices;
    std::unique_ptr<RemoteConfig> _remoteConfig;
    Tazmerin::Engine::Subscription _remoteConfigHandler;
    Tazmerin::Engine::Subscription _pollHook;
    std::unique_ptr<NetworkRoomEventListener> _eventListener;
    std::unique_ptr<Tazmerin::Net::ClientTransport> _transport;
    Tazmerin::Net::ConnectionId _connection = 0;
    // The server of the last Connect, as "host:port".
    std::string _target;
    std::optional<ServerPeer> _server;
    Connection _connectionStatus = Connection::Connecting;
    std::int32_t _id = -1;
    bool _clientStarted = false;
    bool _isServerInMaintenance = false;
    bool _serverKeyRefused = false;
};
