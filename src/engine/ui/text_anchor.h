// Where content sits in a rect: one of nine places, shared by text alignment and layout groups.
#pragma once

#include <cstdint>

namespace Tazmerin::Engine {

enum class TextAnchor : std::uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// 0 for left, 0.5 for centre, 1 for right.
constexpr float HorizontalFraction(TextAnchor anchor) { return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f; }
// 0 for upper, 0.5 for middle, 1 for lower (measured down from the top).
constexpr float VerticalFractionFromTop(TextAnchor anchor) { return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f; }

} // namespace Tazmerin::Engine
