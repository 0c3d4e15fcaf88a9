// What a room is played with: game type, mode, word language, speed and privacy, as the create
// and settings requests carry them, with the ranges the server accepts.
#pragma once

#include <cstdint>

namespace Tazmerin::Server {

struct RoomSettings {
    static constexpr std::uint8_t kGameTypes = 2; // 0 typed words, 1 letter wheel
    static constexpr std::uint8_t kModes = 4;     // 0 random groups, 1 continuous, 2 length-limited, 3 not startable
    static constexpr std::uint8_t kLanguages = 5; // English, Turkish, French, Portuguese, Spanish
    static constexpr std::uint8_t kSpeeds = 3;    // slow, normal, fast
    // The mode that a room may be set to but never started in.
    static constexpr std::uint8_t kUnplayableMode = 3;

    std::uint8_t GameType = 0;
    std::uint8_t Mode = 0;
    std::uint8_t Language = 0;
    std::uint8_t Speed = 0;
    bool IsPrivate = false;

    bool IsValid() const { return GameType < kGameTypes && Mode < kModes && Language < kLanguages && Speed < kSpeeds; }

    bool operator==(const RoomSettings&) const = default;
};

} // namespace Tazmerin::Server
