#include "net/tazmerin_network_manager.h"

#include <chrono>

#include "engine/core/application.h"
#include "engine/services/log.h"
#include "engine/services/resources.h"
#include "net/password_digest.h"
#include "net/transport/device_token.h"
#include "protocol/requests.h"
#include "protocol/responses.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "session/user_data.h"

namespace {

using Tazmerin::Engine::Log;
namespace Common = TazmerinServer::Common;
namespace Request = TazmerinServer::Common::Packets::Request;

// The check is a blocking GET made from Awake or Connect, so this value limits how long an
// unanswered page can hold up the caller.
constexpr std::chrono::milliseconds kInternetCheckTimeout{5000};

} // namespace

TazmerinNetworkManager::TazmerinNetworkManager(BuildSettings settings, Services services)
    : _settings(std::move(settings)),
      _services(services),
      _session(services.Session != nullptr ? *services.Session : ClientSession::Current()),
      _codec([](const std::string& line) { Log::Error(line); })
{
}

TazmerinNetworkManager::~TazmerinNetworkManager() { _session.Detach(*this); }

void TazmerinNetworkManager::Awake()
{
    if (!_session.Attach(*this)) {
        // Re-entering the first scene builds another manager; the first one keeps running.
        if (GetNode().Parent() != nullptr) {
            Destroy(GetNode());
        } else {
            Destroy(*this);
        }
        return;
    }
    App().Scenes().DontDestroyOnLoad(GetNode());
    _pollHook = App().AddFrameHook(Tazmerin::Engine::FramePhase::NetworkPoll, [this] { PollTransport(); });

    if (_services.Preferences == nullptr) {
        Log::Error("The connection manager has no preferences store; it stays offline");
        return;
    }
    _http = std::make_unique<Tazmerin::Engine::HttpClient>(App().MainThread());
    if (!CheckForInternetConnection()) {
        Log::Error("No internet connection: the client stays offline in this run");
        return;
    }
    InitializeLocalization();
    StartRemoteConfiguration();
}

void TazmerinNetworkManager::OnDestroy()
{
    if (_session.NetworkManager() != this) {
        return;
    }
    _pollHook.Reset();
    // The client is closing normally: the player leaves, which the server tells apart from a
    // lost connection (that one keeps the player's seat for a return). The request goes out
    // before the polite disconnect that stopping the transport sends.
    if (_transport && _connectionStatus == Connection::Connected && _session.State().LoggedIn) {
        SendPacket(TazmerinServer::Common::Packets::Request::LogoutRequest{});
    }
    // Stopping the transport closes the connection; nothing polls it any more.
    _transport.reset();
    _eventListener.reset();
    _session.Detach(*this);
}

bool TazmerinNetworkManager::CheckForInternetConnection() const
{
    if (!_http) {
        return false;
    }
    Tazmerin::Engine::HttpRequestOptions options;
    options.Timeout = kInternetCheckTimeout;
    const Tazmerin::Engine::HttpResponse response = _http->Get(_settings.CheckPageUrl, options);
    if (!response.Ok()) {
        Log::Error("The check page did not answer: " + response.Error);
    }
    return response.Ok();
}

void TazmerinNetworkManager::InitializeLocalization()
{
    // The program loads the texts before the first scene, so that the loader never shows a key;
    // the table is read once either way.
    if (!Language::Initialized()) {
        const auto file = Tazmerin::Engine::Resources::DefaultRoot() / "localization" / "Localization.csv";
        for (const LocalizationTable::LoadError& error : Language::Initialize(file)) {
            Log::Error("Localization: " + error.Describe());
        }
    }
    // Done on every call, also when the table was already loaded, so that the language stored in
    // the preferences takes effect.
    Language::SelectLocale(UserData::UILanguage());
}

void TazmerinNetworkManager::StartRemoteConfiguration()
{
    _session.OnStartupStep.Raise("Services...");
    _onlineServices = std::make_unique<OnlineServices>(*_services.Preferences);
    _onlineServices->Initialize();
    if (!_onlineServices->IsSignedIn()) {
        _onlineServices->SignInAnonymously();
    }
    _session.OnStartupStep.Raise("Authenticated...");

    _remoteConfig = std::make_unique<RemoteConfig>(*_http, *_services.Preferences, _settings.RemoteConfigCacheFile);
    _remoteConfigHandler = _remoteConfig->FetchCompleted.Subscribe([this](ConfigOrigin) { OnRemoteConfigFetched(); });
    _remoteConfig->FetchConfigs(_settings.ConfigUrl, LifeToken());
}

void TazmerinNetworkManager::OnRemoteConfigFetched()
{
    _session.OnStartupStep.Raise("Remote Config Loaded...");
    const bool showInfo = _remoteConfig->GetBool("show_info");
    if (showInfo) {
        _session.OnInformation.Raise(_remoteConfig->GetString(UserData::UILanguage() == 1 ? "info_message_tr" : "info_message_en"));
    }
    _isServerInMaintenance = _remoteConfig->GetBool("is_server_closed");
    if (!_isServerInMaintenance) {
        StartConnection();
        return;
    }
    _session.OnMaintenance.Raise(showInfo);
}

void TazmerinNetworkManager::StartConnection()
{
    _id = -1;
    Tazmerin::Net::ClientOptions options;
    options.ConnectionKey = _settings.ConnectionKey;
    options.ServerKey = _settings.ServerKey;
    options.KnownServersFile = _settings.KnownServersFile;
    if (!_settings.KnownServersFile.empty()) {
        // The device's secret stays beside the servers it knows: a device that signed in before
        // is recognised by them, whatever its address.
        options.DeviceSecretFile = Tazmerin::Net::DeviceSecretFileBeside(_settings.KnownServersFile);
    }
    options.Unencrypted = _settings.Unencrypted;
    try {
        _transport = std::make_unique<Tazmerin::Net::ClientTransport>(static_cast<TransportListener&>(*this), options);
    } catch (const std::exception& error) {
        Log::Error(std::string("The transport could not start: ") + error.what());
        return;
    }
    _codec.RegisterRecord<Common::Player>();
    _codec.RegisterRecord<Common::LobbyInfo>();
    _codec.RegisterRecord<Common::LeaderboardData>();
    _codec.Subscribe<Common::PlayerConnectionResponse>(
        [this](const Common::PlayerConnectionResponse& response) { OnPlayerId(response.Id); });
    _eventListener = std::make_unique<NetworkRoomEventListener>(*this);
    _clientStarted = true;
    Connect();
}

void TazmerinNetworkManager::OnPlayerId(std::int32_t id)
{
    const bool renumbered = _id != -1;
    _id = id;
    // A second id on the same connection: a player back in the seat they dropped from goes by
    // the id the room knows them by, so the local player id follows at once (the room comes next).
    if (renumbered) {
        _session.State().LocalPlayerId = id;
    }
}

void TazmerinNetworkManager::Connect()
{
    if (!_transport) {
        // The start-up stopped at the check page (no network at start): a new attempt begins
        // there again.
        if (!_remoteConfig && _http && _services.Preferences != nullptr) {
            if (CheckForInternetConnection()) {
                InitializeLocalization();
                StartRemoteConfiguration();
            }
            return;
        }
        Log::Error("Cannot connect: the transport has not been started");
        return;
    }
    if (_serverKeyRefused) {
        Log::Error("Not connecting: the server's key was refused in this run");
        return;
    }
    const ::ConnectionSettings& target = _settings.Connection;
    if (target.PORT < 1 || target.PORT > 65535) {
        Log::Error("Cannot connect: the server port " + std::to_string(target.PORT) + " is out of range");
        return;
    }
    const std::string host =
        target.Type == ::ConnectionSettings::ConnectionType::LocalHost ? std::string("localhost") : target.IPAddress;
    _target = host + ":" + std::to_string(target.PORT);
    _connection = _transport->Connect(host, static_cast<std::uint16_t>(target.PORT));
}

void TazmerinNetworkManager::PollTransport()
{
    if (_clientStarted && !_isServerInMaintenance && _transport) {
        _transport->Poll();
    }
}

void TazmerinNetworkManager::SendMessage(std::span<const std::uint8_t> message)
{
    // _server is kept after a disconnect, so this does not test for a live connection. A message
    // sent while no link is accepted is dropped later by the transport.
    if (!_server || !_transport) {
        return; // no server has ever connected
    }
    // False means too large; true means handed to the transport's thread, not delivered.
    if (!_transport->Send(message)) {
        Log::Error("A request of " + std::to_string(message.size()) + " bytes is too large to send");
    }
}

void TazmerinNetworkManager::SendWordSuggestion(const std::string& word, std::uint8_t language)
{
    if (TazmerinNetworkManager* manager = Instance()) {
        manager->SendPacket(Request::SuggestWordRequest{.Language = language, .Word = word});
    }
}

void TazmerinNetworkManager::DeleteAccount()
{
    TazmerinNetworkManager* manager = Instance();
    if (manager == nullptr) {
        return;
    }
    std::string digest = PasswordDigest(UserData::DevicePassword());
    if (digest.empty()) {
        return;
    }
    manager->SendPacket(Request::RemoveAccountRequest{.Password = std::move(digest)});
}

void TazmerinNetworkManager::OnConnected(Tazmerin::Net::ConnectionId connection, const Tazmerin::Net::PeerAddress& address)
{
    if (connection != _connection) {
        return; // an attempt that a later Connect replaced
    }
    _server = ServerPeer{connection, address};
    _connectionStatus = Connection::Connected;
    _session.OnConnectedToServer.Raise(*_server);
}

void TazmerinNetworkManager::OnDisconnected(Tazmerin::Net::ConnectionId connection, Tazmerin::Net::DisconnectReason reason)
{
    if (connection != _connection) {
        return;
    }
    _id = -1;
    _connectionStatus = Connection::Disconnected;
    if (reason == Tazmerin::Net::DisconnectReason::Rejected) {
        _session.OnVersionRejected.Raise();
        return;
    }
    if (reason == Tazmerin::Net::DisconnectReason::ServerKeyMismatch) {
        RefuseServerKey();
        return;
    }
    if (reason == Tazmerin::Net::DisconnectReason::Tampered) {
        // Someone on the way altered or replayed a message; the client connects again with new
        // keys, as after any lost connection, and the player is told why.
        Log::Error("The connection to " + _target + " was tampered with: a message failed authentication");
        _session.OnTampered.Raise();
    }
    _session.OnDisconnectedFromServer.Raise();
    Log::Info("Disconnected from server. (" + std::string(Tazmerin::Net::ToString(reason)) + ")");
    const std::string& scene = App().Scenes().ActiveSceneName();
    if (scene != "Offline" && scene != "Intro") {
        App().Scenes().LoadScene("Offline");
    }
}

// No Offline scene and no disconnect event: both would connect again, to be refused again.
void TazmerinNetworkManager::RefuseServerKey()
{
    _serverKeyRefused = true;
    ServerKeyRefusal refusal{_target, _settings.ServerKey.empty() ? _settings.KnownServersFile : std::string()};
    Log::Error("Refused the server " + refusal.Server + ": its key is not the " +
               (refusal.KnownServersFile.empty() ? std::string("configured one")
                                                 : "one remembered in " + refusal.KnownServersFile) +
               "; not connecting again in this run");
    _session.OnServerKeyRefused.Raise(refusal);
}

void TazmerinNetworkManager::OpenStorePage() const
{
    if (_services.UrlOpener != nullptr) {
        _services.UrlOpener->OpenUrl(_settings.StorePageUrl);
    }
}

void TazmerinNetworkManager::OnMessage(Tazmerin::Net::ConnectionId connection, std::span<const std::uint8_t> message)
{
    if (connection == _connection) {
        _codec.Decode(message);
    }
}

void TazmerinNetworkManager::OnNetworkError(int code, std::string_view description)
{
    // Changes no state: for a failed attempt the transport sends a Disconnected event after the
    // error, and OnDisconnected acts on that.
    Log::Error("Network error " + std::to_string(code) + ": " + std::string(description));
}
