// The ids of every sound effect the client plays. The values are fixed: they name the entries of
// the sound data asset "Sound/GameSound".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class Sounds : std::int32_t {
    Click = 0,
    BombExplode = 1,
    Eliminated = 2,
    ChangedPlayer = 3,
    YourTurn = 4,
    Wrong = 5,
    GameStarting = 6,
    TensionRising = 7,
    Typing = 8,
    Correct = 9,
    NewAvatarUnlocked = 10,
    NewMessage = 11,
    NewLetter = 12,
    Countdown = 13,
    BombTimerNearEnd = 14,
    BLUP = 15,
};

inline constexpr int kSoundCount = 16;

// "Countdown" for Sounds::Countdown; empty for a value outside the enumeration.
std::string_view SoundName(Sounds sound);
// The id with this exact name, or none.
std::optional<Sounds> SoundFromName(std::string_view name);
