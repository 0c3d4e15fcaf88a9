/*
 * Builds the roulette, daily bonus and leaderboard panels as scenes of their own, fed with
 * scripted data. A panel's request goes through its Channel to ScriptedServer, which decodes it,
 * makes up an answer and passes that through a second codec to its own listener. The daily bonus
 * needs no request: a sign-in answer raised on the event bus drives it. The roulette scenes also
 * overwrite the shared user data, which the scripted draw reads.
 */
#include "app/progression_showcases.h"
#include "app/widest_text.h"

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "net/network_room_event_listener.h"
#include "net/packet_channel.h"
#include "progression/avatars/avatar_popup_templates.h"
#include "progression/daily_bonus/daily_bonus_layout.h"
#include "progression/daily_bonus/player_stats_manager.h"
#include "progression/leaderboard/leaderboard_layout.h"
#include "progression/roulette/roulette_layout.h"
#include "protocol/requests.h"
#include "session/event_bus.h"
#include "session/user_data.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_manager.h"
#include "ui/theme.h"

namespace Tazmerin {

namespace {

namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;

// Each name is used both in the list of names and in the registration below; a new showcase has to
// be added to both.
constexpr std::string_view kRoulette = "roulette";
constexpr std::string_view kRouletteComplete = "roulette-complete";
constexpr std::string_view kDailyBonus = "daily-bonus";
constexpr std::string_view kLeaderboard = "leaderboard";

// A stand-in for the server that answers the two progression requests with scripted data: a
// box draws the first avatar of the box the player does not own, the ranking has ten places.
class ScriptedServer final : public Engine::Behaviour, public PacketChannel {
public:
    ScriptedServer()
    {
        // The leaderboard answer carries a list of this record, so the decoding codec is told of
        // it before an answer can arrive.
        _answers.RegisterRecord<TazmerinServer::Common::LeaderboardData>();
        _requests.Subscribe<Requests::UnlockAvatarRequest>([this](const Requests::UnlockAvatarRequest& request) { Draw(request.Id); });
        _requests.Subscribe<Requests::LeaderboardRequest>([this](const Requests::LeaderboardRequest&) { Rank(); });
    }

    TazmerinServer::Common::PacketCodec& Codec() override { return _answers; }
    NetworkRoomEventListener& Listener() { return _listener; }
    // The boxes Draw chooses from. The builder fills them before the panel can ask; while empty, a
    // draw gets no answer.
    std::vector<WheelOfFortuneBoxScriptable> Boxes;

protected:
    // Requests and answers have separate codecs, so what a panel sends reaches only the two
    // subscriptions made in the constructor.
    void SendMessage(std::span<const std::uint8_t> message) override { _requests.Decode(message); }

private:
    template <class Response>
    void Answer(const Response& response)
    {
        TazmerinServer::Common::PacketCodec encoder;
        const std::vector<std::uint8_t> bytes = encoder.Encode(response);
        _answers.Decode(bytes);
    }

    // Gives no answer when the id matches no box or each avatar in the box is owned. It changes no
    // user data itself: it reports the new balance, so with 15 emeralds and a price of 5 the
    // answer says 10.
    void Draw(std::int16_t boxId)
    {
        for (const auto& box : Boxes) {
            if (box.Id != boxId) {
                continue;
            }
            for (const Avatar& avatar : box.BoxContainer) {
                const auto& owned = UserData::User().UnlockedAvatars;
                // Ownership is compared by avatar name, the same key the builders put into
                // UnlockedAvatars.
                if (std::find(owned.begin(), owned.end(), avatar.Name) == owned.end()) {
                    Answer(Responses::UnlockAvatarResponse{.EmeraldCount = UserData::User().EmeraldCount - box.Price,
                                                           .UnlockedAvatar = avatar.Name});
                    return;
                }
            }
        }
    }

    void Rank()
    {
        // Besides plain names there are markup, an ampersand, format placeholders, a backslash and
        // a very long name, which should all appear as written.
        static const char* const kNames[] = {"Zeynep",       "<b>Deniz</b> & [Co]", "Mehmet",
                                             "Ayşe",         "Kaan",                "Ölmez Çağrı Şükrü Bayraktaroğlu",
                                             "Elif",         "{0} %s \\n",          "Lena",
                                             "Guest48213"};
        Responses::LeaderboardResponse response;
        std::int32_t coins = 9840;
        std::int16_t wins = 61;
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            response.LeaderboardData.push_back(
                {.DisplayName = WidestText::NameOr(i, kNames[i]), .WinCount = wins, .CoinCount = coins, .AvatarID = static_cast<std::int16_t>((i * 7) % 32)});
            // The gap grows by 55 each place: 9840, 9110, 8325 and so on down to 1290 in tenth
            // place, so the list is already in ranking order.
            coins -= 730 + static_cast<std::int32_t>(i) * 55;
            // Wins fall by 4, 5 and 6 in turn: 61, 57, 52, 46, and stay above zero for ten places.
            wins = static_cast<std::int16_t>(wins - 4 - static_cast<int>(i % 3));
        }
        Answer(response);
    }

    TazmerinServer::Common::PacketCodec _requests;
    TazmerinServer::Common::PacketCodec _answers;
    // Declared after the codecs because it is built from this channel, whose Codec() returns
    // `_answers`; that member has to exist by then.
    NetworkRoomEventListener _listener{*this};
};

// The menu's ground with the overlay (and its new-avatar notice) and a popup manager.
Engine::Node& BuildGround(Engine::Node& root)
{
    Engine::Node& background = root.AddChild("Background");
    background.Stretch();
    background.AddComponent<Engine::Image>().SetColor(Theme::Background);
    // The overlay hangs on the persistent root and may be there from an earlier scene, so it is
    // created only when there is none. The notice is set in either case.
    CanvasUtilities* overlay = CanvasUtilities::Instance();
    if (overlay == nullptr) {
        overlay = &root.App().PersistentRoot().AddChild("CanvasUtilities").AddComponent<CanvasUtilities>();
    }
    overlay->NewAvatarUnlockedPopup = AvatarPopupTemplates::NewAvatarNotice();
    Engine::Node& content = root.AddChild("Content");
    content.Stretch();
    root.AddChild("PopupManager").AddComponent<PopupManager>();
    return content;
}

void BuildRouletteOwning(Engine::Node& root, std::vector<std::string> owned)
{
    Engine::Node& content = BuildGround(root);
    // The balance and the owned avatars are set before the panel is created, so it never starts
    // from another player's state.
    PlayerData& user = UserData::User();
    user.EmeraldCount = 15;
    user.UnlockedAvatars = std::move(owned);
    auto& server = root.AddChild("ScriptedServer").AddComponent<ScriptedServer>();
    Engine::Resources resources;
    server.Boxes = WheelOfFortuneBoxes::Load(resources);
    // The panel is built from the server's own copy of the boxes, so the ids it asks for are ones
    // Draw can find.
    RouletteBehaviour* roulette = RouletteLayout::Panel(server.Boxes).Instantiate(content);
    roulette->Channel = &server;
    roulette->Listener = &server.Listener();
}

// With these four owned, a draw passes over them and gives the next avatar in the box.
void BuildRoulette(Engine::Node& root) { BuildRouletteOwning(root, {"pig", "dog", "sheep", "panda"}); }

// The first box with every one of its avatars owned: it cannot be opened.
void BuildRouletteComplete(Engine::Node& root)
{
    Engine::Resources resources;
    std::vector<std::string> owned;
    for (const WheelOfFortuneBoxScriptable& box : WheelOfFortuneBoxes::Load(resources)) {
        for (const Avatar& avatar : box.BoxContainer) {
            owned.push_back(avatar.Name);
        }
        // Only the first box is wanted. If none are loaded, the owned list simply stays empty.
        break;
    }
    BuildRouletteOwning(root, std::move(owned));
}

// Raises the sign-in answer once the manager listens.
class SignInOnStart final : public Engine::Behaviour {
protected:
    void Start() override
    {
        Responses::LoginResponse answer;
        answer.ClaimDay = 4;
        EventBus::OnLogin.Raise(answer);
    }
};

void BuildDailyBonus(Engine::Node& root)
{
    DailyBonusLayout::AddTo(BuildGround(root));
    // The answer is raised from Start rather than here, since an event raised while the scene is
    // still being built could come before the manager subscribes.
    root.AddChild("SignIn").AddComponent<SignInOnStart>();
}

void BuildLeaderboard(Engine::Node& root)
{
    Engine::Node& content = BuildGround(root);
    // The throttle is static and so outlasts a scene; without the reset, opening the showcase
    // again could leave the request unsent.
    LeaderboardController::ResetThrottle();
    auto& server = root.AddChild("ScriptedServer").AddComponent<ScriptedServer>();
    LeaderboardController* leaderboard = LeaderboardLayout::Panel().Instantiate(content);
    // The channel and the listener must belong to the same server: the request leaves through one
    // and the ranking comes back through the other.
    leaderboard->Channel = &server;
    leaderboard->Listener = &server.Listener();
}

} // namespace

std::vector<std::string> ProgressionShowcaseNames()
{
    return {std::string(kRoulette), std::string(kRouletteComplete), std::string(kDailyBonus), std::string(kLeaderboard)};
}

void RegisterProgressionShowcases(Engine::Application& app, std::string (*sceneName)(std::string_view))
{
    // The caller's function turns the short showcase name into the scene's name, so both sides
    // must use the same function to find a scene.
    app.Scenes().Register(sceneName(kRoulette), BuildRoulette);
    app.Scenes().Register(sceneName(kRouletteComplete), BuildRouletteComplete);
    app.Scenes().Register(sceneName(kDailyBonus), BuildDailyBonus);
    app.Scenes().Register(sceneName(kLeaderboard), BuildLeaderboard);
}

} // namespace Tazmerin
