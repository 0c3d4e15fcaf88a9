// Room codes: five characters from an alphabet without look-alikes (no 0/O, 1/I/L), so that a
// code read aloud or copied by hand finds its room; typed codes are matched without regard to
// case.
#pragma once

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace Tazmerin::Server {

class RoomCodes {
public:
    static constexpr std::size_t kLength = 5;
    static constexpr std::string_view kAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

    explicit RoomCodes(std::uint32_t seed) : _random(seed) {}

    // A new code for which `taken` is false.
    std::string Next(const std::function<bool(const std::string&)>& taken);

    // The code a player typed in its canonical form (upper case), or nothing when it cannot be
    // a room code at all.
    static std::optional<std::string> Normalize(std::string_view typed);

private:
    std::mt19937 _random;
};

} // namespace Tazmerin::Server
