// Word entry: what the local player types during their turn becomes the current word, shown as
// a row of letter tiles (also the word of whoever else is on turn); every change and the
// finished word go to the server, and the server's verdict comes back as four word events. Three
// input paths: the physical keyboard (its typed text, so that every layout types what its keys
// show), the phone's on-screen keyboard, and the letter wheel of the wheel game. The client only refuses empty words (and single letters from the wheel).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/require.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {
class Button;
class Image;
class Node;
class OnScreenKeyboard;
class Text;
} // namespace Tazmerin::Engine

namespace TazmerinServer::Common::Packets::Response {
struct MatchWinnerResponse;
struct SubmitWordResponse;
struct WordUpdateResponse;
} // namespace TazmerinServer::Common::Packets::Response

class Lobby;
class MatchState;
class NetworkRoomEventListener;
class RadialInputController;
class TurnController;

class KeyController final : public Tazmerin::Engine::Behaviour {
public:
    using WordEvent = Tazmerin::Engine::Event<int, const std::string&>;

    // The row shrinks to show a long word whole; a longer text shows its first letters.
    static constexpr std::size_t kMaxTiles = 64;
    static constexpr float kHoldRepeatAt = 12.0f;
    static constexpr float kHoldGrowth = 80.0f;
    static constexpr float kBlinkSeconds = 0.4f;
    static constexpr Tazmerin::Engine::Color kLongEnoughColor{0.65f, 0.44f, 1.0f, 1.0f};
    static constexpr Tazmerin::Engine::Color kShortColor{0.45f, 0.44f, 1.0f, 1.0f};
    static constexpr std::size_t kLongWord = 6;

    // Whether words are typed on the phone's on-screen keyboard: on phones, and on desktop with
    // --mobile (where the typed text stands in for that keyboard).
    static bool UsePhoneKeyboard;

    struct Dependencies {
        // Tells when the local player's turn starts and when another player's does.
        Tazmerin::Engine::Required<TurnController> Turn;
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> LetterContent;
        // One tile: an image whose first child holds a text.
        Tazmerin::Engine::Template<Tazmerin::Engine::Image> LetterViewTemplate{};
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> FocusIndicatorText;
        Tazmerin::Engine::Required<Tazmerin::Engine::Button> KeyboardButton;
        // Whose turn it is, the target length, and the letter wheel when there is one.
        Tazmerin::Engine::Required<MatchState> State;
        // May be null: a screen built without a connection sends and hears nothing.
        NetworkRoomEventListener* Listener = nullptr;
    };

    void Bind(Dependencies dependencies);

    Tazmerin::Engine::Event<const std::string&> OnClientTextChanged;
    // The tile row shows these letters now (censored).
    Tazmerin::Engine::Event<const std::string&> OnLettersShown;
    WordEvent OnClientGuessedWord;
    WordEvent OnClientGuessWrong;
    WordEvent OnClientGuessSameWordUsed;
    WordEvent OnClientGuessWrongLimited;

    // The word in the tile row, after censoring.
    std::string CurrentLetters;

    void ShowKeyboard();
    void SubmitWord();
    void UpdateLetters(const std::string& text);
    void RemoveLastCharacter();

    void OnWordUpdate(const TazmerinServer::Common::Packets::Response::WordUpdateResponse& response);
    void OnSubmitWord(const TazmerinServer::Common::Packets::Response::SubmitWordResponse& response);
    void OnGameEnd(const TazmerinServer::Common::Packets::Response::MatchWinnerResponse& response);
    void OnClientTurn();
    void OnPlayerTurn(int id);
    void OnTextChanged(const std::string& text);

    bool IsMyTurn() const { return _isMyTurn; }
    const std::string& ClientText() const { return _clientText; }
    Tazmerin::Engine::OnScreenKeyboard* Keyboard() const { return keyboard.get(); }

    // The culture whose rules upper-case the words of a room of this word language.
    static std::string_view CultureOf(std::uint8_t language);
    // What the phone path keeps of a keyboard text: Latin and Turkish letters, no white space.
    static std::string FilterPhoneText(std::string_view text);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void PCPlayerTurnUpdate();
    void MobilePlayerTurnUpdate();
    void WheelHandOver();
    void FollowWheel(RadialInputController* wheel);
    void CloseKeyboard();
    bool TypedGame() const;
    bool PhoneTypedGame() const { return UsePhoneKeyboard && TypedGame(); }
    Tazmerin::Engine::Coroutine FocusIndicatorEnumerator();

    std::optional<Dependencies> _parts;
    // What the letter wheel last reported: its word, and whether it was let go since the last
    // hand-over.
    std::string _wheelOutput;
    bool _wheelSent = false;
    Tazmerin::Engine::SubscriptionSet _wheelSubscriptions;
    bool _isMyTurn = false;
    bool _gameEnded = false;
    std::string _clientText;
    std::string _previousText;
    std::string previousKeyboardString;
    float _spaceHoldTime = 0.0f;
    std::vector<Tazmerin::Engine::Weak<Tazmerin::Engine::Image>> instantiatedLetters;
    std::unique_ptr<Tazmerin::Engine::OnScreenKeyboard> keyboard;
    Tazmerin::Engine::SubscriptionSet _subscriptions;
};
