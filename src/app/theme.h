// The client's look in one place: the palette (built around the colours the game screens fix:
// the purple seat tint, the purple letter tiles, the green turn banner and the purple wheel
// border), the type scale and the spacing steps. Screens take their colours and sizes from here.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/default_controls.h"

struct Theme {
    using Color = Tazmerin::Engine::Color;

    // Fixed by the game screens.
    static constexpr Color SeatTint = Color::FromHex(0x7B3FD1);
    static constexpr Color LetterTile = Color::FromHex(0x8A4FE0);
    static constexpr Color TurnBanner = Color::FromHex(0x2FB55A);
    static constexpr Color WheelBorder = Color::FromHex(0x6A2FC2);

    // Surfaces, from the screen's background up to a raised card.
    static constexpr Color Background = Color::FromHex(0x1A1030);
    static constexpr Color Surface = Color::FromHex(0x2A1B4A);
    static constexpr Color SurfaceRaised = Color::FromHex(0x3A2A5C);
    static constexpr Color Outline = Color::FromHex(0x5A4588);
    // Dims what lies behind a dialog or the loader.
    static constexpr Color Scrim = Color::FromHex(0x0B0618CC, true);

    static constexpr Color Text = Color::FromHex(0xF2EEFF);
    static constexpr Color TextMuted = Color::FromHex(0xB7AAD6);
    // The one accent: primary buttons, prices, focus.
    static constexpr Color Accent = Color::FromHex(0xFFC23D);
    static constexpr Color OnAccent = Color::FromHex(0x2A1B00);
    static constexpr Color Danger = Color::FromHex(0xE5484D);

    // Type scale, in canvas pixels.
    struct Type {
        static constexpr int Caption = 18;
        static constexpr int Body = 24;
        static constexpr int Subtitle = 28;
        static constexpr int Title = 36;
        static constexpr int Display = 56;
    };

    // Spacing steps, in canvas pixels.
    struct Space {
        static constexpr float XSmall = 4.0f;
        static constexpr float Small = 8.0f;
        static constexpr float Medium = 16.0f;
        static constexpr float Large = 24.0f;
        static constexpr float XLarge = 40.0f;
    };

    // The default controls in the theme: raised surface, light text, accent checkmarks.
    static Tazmerin::Engine::ControlStyle Controls();
    // The same with the accent as background, for a dialog's main action.
    static Tazmerin::Engine::ControlStyle PrimaryControls();
};
