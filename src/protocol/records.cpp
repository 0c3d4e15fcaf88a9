#include "protocol/records.h"

#include <cmath>
#include <limits>

namespace TazmerinServer::Common {

void Player::SetCombo(std::int32_t combo)
{
    if (combo > MaxCombo) {
        MaxCombo = combo;
    }
    _combo = combo;
}

int Player::Level() const
{
    return LevelForExperience(Experience);
}

int LevelForExperience(float experience)
{
    // Written so that NaN and negative values give level 1, and values past the int range
    // stay at the highest level instead of overflowing.
    if (!(experience >= 100.0f)) {
        return 1;
    }
    const float level = experience / 100.0f + 1.0f;
    if (level >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(level);
}

} // namespace TazmerinServer::Common
