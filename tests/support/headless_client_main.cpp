// One player's client for end-to-end tests, as a program of its own (the client's state is
// per process, so each player is one process): the real scenes from "Intro" on, on the headless
// harness with its clock following real time, against the server of the command line. It
// registers the account of --name when the menu shows without a sign-in, and signs in by itself
// after that, as the client does; its settings and passwords stay in --dir, so that a program
// started again on the same folder signs in as the same player.
//
// Commands, one per line on standard input: `create`, `join CODE`, `browse CODE` (opens the room
// browser and clicks that room's row once it is listed), `say TEXT` (through the chat panel),
// `kick ID`, `leave`, `quit`. End of input quits too.
// Lines printed, each when it becomes true: `scene NAME`, `id N` (the local player id),
// `signed-in NAME`, `signed-out`, `room CODE host H players ID,ID,...` or `room none`,
// `shown NAME: TEXT` (a chat row on the room screen), `kicked ID`, `failed KEY`.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/core/application.h"
#include "engine/headless/harness.h"
#include "engine/services/credential_store.h"
#include "engine/services/encrypted_file_credential_store.h"
#include "engine/services/preferences.h"
#include "engine/services/url_opener.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "lobby/chat_controller.h"
#include "lobby/chat_message_view.h"
#include "lobby/lobby_browser.h"
#include "lobby/lobby_manager.h"
#include "lobby/lobby_scene_layout.h"
#include "lobby/lobby_view.h"
#include "net/tazmerin_network_manager.h"
#include "session/game_setup.h"
#include "session/matchmaking_service.h"
#include "session/user_data.h"
#include "signin/menu_controller.h"
#include "signin/signin_scenes.h"

namespace {

using namespace Tazmerin;
using Tovik::Tazmerin::Chat::ChatController;
using Tovik::Tazmerin::Chat::ChatMessageView;
using Tovik::Tazmerin::Session::GameSetup;

struct Options {
    std::uint16_t Port = 0;
    std::uint16_t HttpPort = 0;
    std::string Key;
    std::string Name;
    std::string Directory;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string flag = argv[index];
        const std::string value = argv[index + 1];
        if (flag == "--port") {
            options.Port = static_cast<std::uint16_t>(std::stoi(value));
        } else if (flag == "--http-port") {
            options.HttpPort = static_cast<std::uint16_t>(std::stoi(value));
        } else if (flag == "--key") {
            options.Key = value;
        } else if (flag == "--name") {
            options.Name = value;
        } else if (flag == "--dir") {
            options.Directory = value;
        } else {
            return false;
        }
    }
    return options.Port != 0 && options.HttpPort != 0 && !options.Name.empty() && !options.Directory.empty();
}

// Standard input, read on a thread of its own and handed to the frame loop line by line.
class CommandReader {
public:
    CommandReader()
        : _thread([this] {
              std::string line;
              while (std::getline(std::cin, line)) {
                  Push(line);
              }
              Push("quit");
          })
    {
        _thread.detach();
    }

    std::optional<std::string> Next()
    {
        std::lock_guard lock(_mutex);
        if (_lines.empty()) {
            return std::nullopt;
        }
        std::string line = std::move(_lines.front());
        _lines.pop_front();
        return line;
    }

private:
    void Push(std::string line)
    {
        std::lock_guard lock(_mutex);
        _lines.push_back(std::move(line));
    }

    std::mutex _mutex;
    std::deque<std::string> _lines;
    std::thread _thread;
};

void Print(const std::string& line) { std::cout << line << std::endl; }

class Player {
public:
    Player(const Options& options, Engine::Preferences& preferences) : _options(options)
    {
        _services.Settings.CheckPageUrl = "http://127.0.0.1:" + std::to_string(options.HttpPort) + "/";
        _services.Settings.ConfigUrl = "http://127.0.0.1:" + std::to_string(options.HttpPort) + "/config.json";
        _services.Settings.ConnectionKey = options.Key;
        _services.Settings.Connection.Type = ConnectionSettings::ConnectionType::ServerIP;
        _services.Settings.Connection.IPAddress = "127.0.0.1";
        _services.Settings.Connection.PORT = options.Port;
        _services.Preferences = &preferences;
        _services.UrlOpener = &_urls;
        RegisterSignInScenes(_harness.App().Scenes(), _services);
        RegisterLobbyScenes(_harness.App().Scenes(), ClientSession::Current());
        _harness.LoadScene("Intro");
    }

    // Runs frames until `quit`, each as long as the real time since the last one.
    void Run(CommandReader& commands)
    {
        auto last = std::chrono::steady_clock::now();
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            _harness.SetStep(std::max(0.001, std::chrono::duration<double>(now - last).count()));
            last = now;
            _harness.RunFrames(1);
            Subscribe();
            Report();
            // One command a frame, and only on a screen that has shown, as a player acts.
            if (_framesInScene >= kSettleFrames) {
                if (const std::optional<std::string> command = commands.Next(); command && !Perform(*command)) {
                    return;
                }
            }
            _harness.App().MainThread().WaitForWork(std::chrono::milliseconds(5));
        }
    }

private:
    void Subscribe()
    {
        NetworkRoomEventListener* listener = TazmerinNetworkManager::EventListener();
        if (listener == nullptr || !_subscriptions.empty()) {
            return;
        }
        _subscriptions.push_back(
            listener->OnOperationFail.Subscribe([](const std::string& key) { Print("failed " + key); }));
        _subscriptions.push_back(
            listener->OnPlayerKicked.Subscribe([](int id) { Print("kicked " + std::to_string(id)); }));
    }

    template <class T>
    T* Find()
    {
        return _harness.App().SceneRoot().GetComponentInChildren<T>();
    }

    void Report()
    {
        ++_framesInScene;
        if (Changed(_scene, _harness.App().Scenes().ActiveSceneName(), "scene ")) {
            _framesInScene = 0;
        }
        Changed(_id, std::to_string(GameSetup::LocalPlayerId), "id ");
        Changed(_signedIn, UserData::LoggedIn ? "signed-in " + UserData::User().UserName : "signed-out", "");
        Changed(_room, RoomLine(), "");
        if (_scene == "Menu" && !UserData::LoggedIn && !_registered) {
            if (MenuController* menu = Find<MenuController>(); menu != nullptr && _harness.App().FindNode("RegisterButton")) {
                _registered = true;
                menu->Register(_options.Name, _options.Name + "-password");
            }
        }
        for (ChatMessageView* row : _harness.App().SceneRoot().GetComponentsInChildren<ChatMessageView>()) {
            if (row->GetNode().Name() != "MessageView" && row->GetNode().Name() != "LocalMessageView") {
                continue; // the templates
            }
            if (_shownRows.insert(row).second && row->NameText.Get() != nullptr && row->Text.Get() != nullptr) {
                Print("shown " + row->NameText->GetText() + ": " + row->Text->GetText());
            }
        }
        if (!_browsing.empty()) {
            for (LobbyView* view : _harness.App().SceneRoot().GetComponentsInChildren<LobbyView>()) {
                if (view->Room.Code == _browsing) {
                    _browsing.clear();
                    view->Clicked();
                    break;
                }
            }
        }
    }

    static std::string RoomLine()
    {
        const auto& room = MatchmakingService::CurrentRoom;
        if (room == nullptr) {
            return "room none";
        }
        std::string line = "room " + room->Code + " host " + std::to_string(room->HostId) + " players ";
        for (std::size_t index = 0; index < room->Players.size(); ++index) {
            line += (index > 0 ? "," : "") + std::to_string(room->Players[index]->Id);
        }
        return line;
    }

    static bool Changed(std::string& kept, const std::string& now, const std::string& prefix)
    {
        if (kept == now) {
            return false;
        }
        kept = now;
        Print(prefix + now);
        return true;
    }

    bool Perform(const std::string& command)
    {
        const std::size_t space = command.find(' ');
        const std::string verb = command.substr(0, space);
        const std::string argument = space == std::string::npos ? std::string() : command.substr(space + 1);
        if (verb == "quit") {
            return false;
        }
        if (verb == "create") {
            LobbyManager::CreateLobby(0);
        } else if (verb == "join") {
            LobbyManager::JoinLobby(argument);
        } else if (verb == "browse") {
            if (LobbyBrowser* browser = Find<LobbyBrowser>()) {
                _browsing = argument;
                browser->Open();
            }
        } else if (verb == "say") {
            if (ChatController* chat = Find<ChatController>(); chat != nullptr && chat->Input.Get() != nullptr) {
                if (!chat->IsOpen()) {
                    chat->Toggle();
                }
                chat->Input->SetText(argument);
                chat->SendMessage();
            }
        } else if (verb == "kick") {
            LobbyManager::KickPlayer(std::stoi(argument));
        } else if (verb == "leave") {
            LobbyManager::LeaveLobby();
        } else {
            Print("unknown " + command);
        }
        return true;
    }

    Options _options;
    Engine::RecordingUrlOpener _urls;
    SignInSceneServices _services;
    Engine::Headless::Harness _harness;
    std::vector<Engine::Subscription> _subscriptions;
    std::set<const ChatMessageView*> _shownRows;
    std::string _scene, _id, _signedIn, _room, _browsing;
    bool _registered = false;
    int _framesInScene = 0;
    static constexpr int kSettleFrames = 5;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: " << argv[0]
                  << " --port UDP --http-port HTTP --key KEY --name NAME --dir DIRECTORY\n";
        return 2;
    }
    Engine::Preferences preferences(std::filesystem::path(options.Directory) / "preferences.json");
    auto shared = std::shared_ptr<Engine::Preferences>(&preferences, [](Engine::Preferences*) {});
    const std::filesystem::path folder(options.Directory);
    UserData::Configure(shared,
                        std::make_shared<Engine::EncryptedFileCredentialStore>(folder / "secrets", folder / "secrets.key"),
                        "en-US");
    CommandReader commands;
    Player player(options, preferences);
    player.Run(commands);
    return 0;
}
