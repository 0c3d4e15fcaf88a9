// A developer's scene for looking at the standard dialogs and the overlay: each showcase puts
// one of them, with real localized texts, on the themed background (for screenshots and for
// checking a change of look by eye).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Tazmerin::Engine {
class Node;
}

enum class UiShowcase : std::uint8_t { Message, Question, Input, Notifications, Loader };

inline constexpr std::array<std::pair<UiShowcase, std::string_view>, 5> kUiShowcases{{
    {UiShowcase::Message, "message"},
    {UiShowcase::Question, "question"},
    {UiShowcase::Input, "input"},
    {UiShowcase::Notifications, "notifications"},
    {UiShowcase::Loader, "loader"},
}};

// "message", "question", ... as above; none for another name.
std::optional<UiShowcase> ParseUiShowcase(std::string_view name);

// Builds the background, the scene's popup manager and (once per run) the overlay under
// `root`, then shows the showcase's dialog or overlay part in the selected language.
void BuildUiShowcase(Tazmerin::Engine::Node& root, UiShowcase showcase);
