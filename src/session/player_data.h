// The signed-in user's profile as this run knows it: names, amounts, avatars and experience.
// Filled from the sign-in answer and changed by awards; never stored on the device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PlayerData {
public:
    std::string UserName;
    std::string DisplayName;
    // The user's coins.
    std::int32_t TotalLetters = 0;
    std::int32_t EmeraldCount = 0;
    std::int32_t CrownCount = 0;
    // Names of the avatars the user owns.
    std::vector<std::string> UnlockedAvatars;
    // Daily-bonus day.
    std::int32_t ClaimDay = 0;
    float Experience = 0.0f;
    // The maximum of the main menu's experience bar.
    float MaxExperience = 100.0f;
    std::int16_t AvatarId = 0;

    // 1 below 100 experience, then one level per 100 (the same rule as a room's players).
    int Level() const;
};
