// Feedback on each verdict of the server, for every player's word: a red flash with the warning
// sound and a message that says why a word was refused (the letter group missing, not a word,
// already used, the wrong length), gone when the turn changes; the confirmation sound for the
// local player's accepted word; and the running record of the longest accepted word with its owner.
#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/require.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace Tazmerin::Engine {
class Image;
class Text;
} // namespace Tazmerin::Engine

class KeyController;
class MatchState;
class NetworkRoomEventListener;

class GuessWordController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kFlashInSeconds = 0.1f;
    static constexpr float kFlashOutSeconds = 0.05f;

    struct Dependencies {
        // Raises the verdicts on every player's word.
        Tazmerin::Engine::Required<KeyController> Keys;
        Tazmerin::Engine::Required<Tazmerin::Engine::Image> Background;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> InfoText;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> LongestWordText;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> LongestWordOwner;
        // Keeps the longest word for the win screen.
        Tazmerin::Engine::Required<MatchState> State;
        // May be null: a screen built without a connection hears nothing.
        NetworkRoomEventListener* Listener = nullptr;
    };

    // The longest word (censored) of the match now open and its owner, for the win screen.
    static std::string LongestWordOwnerName();
    static std::string LongestWord();

    void Bind(const Dependencies& dependencies);

    void OnClientGuessedWord(int id, const std::string& word);
    void OnClientGuessSameWordUsed(int id, const std::string& word);
    void OnClientGuessedWrong(int id, const std::string& word);
    void OnClientGuessLengthWrong(int id, const std::string& word);
    void AlertBackground();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Reject(const std::string& message);
    void OnTurnChanged(const std::string& wordPart);

    std::optional<Dependencies> _parts;
    // The letter group of the turn, to tell a word without it from a word not in the dictionary.
    std::string _wordPart;
    std::size_t _longestTextLength = 0;
    Tazmerin::Engine::Sequence _flash;
    Tazmerin::Engine::Color _restingColor;
    Tazmerin::Engine::SubscriptionSet _subscriptions;
};
