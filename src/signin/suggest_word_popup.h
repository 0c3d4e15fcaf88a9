// The word-suggestion form: a word and its language (English or Turkish), handed to OnSubmit
// as the text and a language byte (0 English, 1 Turkish); the caller checks and sends it.
// Send or Return/keypad Enter submit and hide; Cancel or Escape hide.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/weak.h"
#include "ui/popups/popup.h"

namespace Tazmerin::Engine {
class Node;
}

class PopupInput;
class PopupToggle;

class SuggestWordPopup final : public IPopup {
public:
    static constexpr std::uint8_t kEnglish = 0;
    static constexpr std::uint8_t kTurkish = 1;

    Tazmerin::Engine::Weak<PopupInput> input;
    Tazmerin::Engine::Weak<PopupToggle> enLanguage;
    IPopupManager* manager = nullptr;
    std::function<void(const std::string& word, std::uint8_t language)> OnSubmit;

    // The Turkish toggle once built.
    PopupToggle* TurkishLanguage() const { return _trLanguage.Get(); }

    // What the two buttons do.
    void Send();
    void Close();

    void Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content) override;
    void Cleanup() override {}
    void Update() override;

private:
    void AddLanguageToggles(Tazmerin::Engine::Node& content);
    bool EnglishChosen() const;

    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> _content;
    Tazmerin::Engine::Weak<PopupToggle> _trLanguage;
    bool _closed = false;
};
