// Feedback on each verdict of the server, for every player's word: a red flash with the warning
// sound and a message that says why a word was refused (the letter group missing, not a word,
// already used, the wrong length), gone when the turn changes; the confirmation sound for the
// local player's accepted word; and the running record of the longest accepted word with its owner.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace Tazmerin::Engine {
class Image;
class Text;
} // namespace Tazmerin::Engine

class KeyController;

class GuessWordController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kFlashInSeconds = 0.1f;
    static constexpr float kFlashOutSeconds = 0.05f;

    KeyController* keyboardController = nullptr;
    Tazmerin::Engine::Image* _background = nullptr;
    Tazmerin::Engine::Text* _infoText = nullptr;
    Tazmerin::Engine::Text* _longestWordText = nullptr;
    Tazmerin::Engine::Text* longestWordOwner = nullptr;

    // The match's longest word (censored) and its owner, for the win screen.
    static inline std::string LongestWordOwnerName;
    static inline std::string LongestWord;
    static void ResetStatics()
    {
        LongestWordOwnerName.clear();
        LongestWord.clear();
    }

    void OnClientGuessedWord(int id, const std::string& word);
    void OnClientGuessSameWordUsed(int id, const std::string& word);
    void OnClientGuessedWrong(int id, const std::string& word);
    void OnClientGuessLengthWrong(int id, const std::string& word);
    void AlertBackground();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Reject(const std::string& message);
    void OnTurnChanged(const std::string& wordPart);

    // The letter group of the turn, to tell a word without it from a word not in the dictionary.
    std::string _wordPart;
    std::size_t _longestTextLength = 0;
    Tazmerin::Engine::Sequence _flash;
    Tazmerin::Engine::Color _restingColor;
    Tazmerin::Engine::SubscriptionSet _subscriptions;
};
