// What the typed-game side of the match screen needs of the letter wheel of the wheel game: the
// letters to place, whether the local player may drag, the word spelt so far and the release
// that sends it, the letters another player spells, and the reward shown for an accepted word.
// The wheel's controller implements it; the match controller creates it from a template.
#pragma once

#include <string>

#include "engine/core/component.h"

class LetterWheel : public Tazmerin::Engine::Behaviour {
public:
    // Places the letters of `part`, newly shuffled.
    virtual void ShowLetters(const std::string& part) = 0;
    virtual void SetInteractable(bool interactable) = 0;
    // The word spelt so far and the flag set when the player let go.
    virtual const std::string& Output() const = 0;
    virtual bool Sent() const = 0;
    virtual void ClearSent() = 0;
    // Highlights the letters of a word another player spells.
    virtual void SetText(const std::string& word) = 0;
    // The coins (and the emerald for six letters or more) an accepted word earns.
    virtual void ShowReward(const std::string& word) = 0;
};
