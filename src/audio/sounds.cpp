/*
 * Converts between sound ids and names through one table indexed by the id's value, so its order
 * must follow the enumeration.
 */
#include "audio/sounds.h"

#include <array>

namespace {

// A surplus name fails to compile, but a missing one would leave an empty name at the end.
constexpr std::array<std::string_view, kSoundCount> kNames{
    "Click",   "BombExplode",       "Eliminated", "ChangedPlayer", "YourTurn",  "Wrong",
    "GameStarting", "TensionRising", "Typing",    "Correct",       "NewAvatarUnlocked", "NewMessage",
    "NewLetter", "Countdown",       "BombTimerNearEnd", "BLUP",
};

} // namespace

std::string_view SoundName(Sounds sound)
{
    const auto index = static_cast<std::int32_t>(sound);
    return index >= 0 && index < kSoundCount ? kNames[static_cast<std::size_t>(index)] : std::string_view();
}

std::optional<Sounds> SoundFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            return static_cast<Sounds>(i);
        }
    }
    return std::nullopt;
}
