// Shakes: they stay within their strength, come back exactly to where they started, fade, and
// replay exactly from the same random numbers.
#include "unit/engine/tween_fixture.h"

#include <cmath>

namespace Tazmerin::Engine {
namespace {

struct ShakeCase {
    ShakeSettings settings;
    const char* name;
};

// The names contain spaces and commas, which GoogleTest does not allow in test names, so they
// appear only in the printed parameter.
void PrintTo(const ShakeCase& c, std::ostream* out) { *out << c.name; }

class ShakeBounds : public TweenTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(ShakeBounds, StaysWithinStrengthAndEndsWhereItStarted)
{
    const ShakeSettings& settings = GetParam().settings;
    const Vector3 origin{1.0f, 2.0f, 3.0f};
    // Set before the shake begins, since the getter supplies the rest position that the offsets
    // are added to.
    box.scale = origin;
    int completions = 0;
    tweens.Shake<Vector3>(&box, [this] { return box.scale; }, [this](Vector3 s) { box.scale = s; }, settings)
        .OnComplete([&] { ++completions; });

    float widest = 0.0f;
    // Runs 0.1 s past the duration, so the shake ends inside the loop even if the summed frame
    // times fall slightly short. The extra updates also show that completion is not reported
    // twice.
    for (float t = 0.0f; t < settings.duration + 0.1f; t += 1.0f / 120.0f) {
        tweens.Update(1.0f / 120.0f, 1.0f / 120.0f);
        const Vector3 offset = box.scale - origin;
        // The limit holds for each axis by itself, and an axis with strength 0 must stay put. The
        // small allowance covers the rounding from adding the offset to the origin and subtracting
        // it again.
        EXPECT_LE(std::abs(offset.x), settings.strength.x + 1e-5f);
        EXPECT_LE(std::abs(offset.y), settings.strength.y + 1e-5f);
        EXPECT_LE(std::abs(offset.z), settings.strength.z + 1e-5f);
        widest = std::max(widest, offset.Length());
    }
    // Compared exactly: a leftover, however small, would add up over repeated shakes of the same
    // value.
    EXPECT_EQ(box.scale, origin);
    EXPECT_EQ(completions, 1);
    // The limits above would also pass for a shake that never moves. For strength {1, 1, 1} the
    // widest offset has to exceed 0.25 * 1.732, about 0.43.
    EXPECT_GT(widest, 0.25f * settings.strength.Length()); // it did shake
}

INSTANTIATE_TEST_SUITE_P(Settings, ShakeBounds, ::testing::Values(
    ShakeCase{{.duration = 0.6f, .strength = {1, 1, 1}, .vibrato = 10, .randomness = 90, .fadeOut = true}, "seat"},
    ShakeCase{{.duration = 0.5f, .strength = {0.5f, 0.5f, 0.5f}, .vibrato = 10, .randomness = 90, .fadeOut = true},
              "letter"},
    ShakeCase{{.duration = 1.0f, .strength = {30, 10, 0}, .vibrato = 20, .randomness = 180, .fadeOut = false},
              "wide, flat, no fade"},
    ShakeCase{{.duration = 0.3f, .strength = {2, 2, 2}, .vibrato = 1, .randomness = 0, .fadeOut = true},
              "one swing"}));

TEST_F(TweenTest, FlatShakeNeverMovesAlongZ)
{
    // A z of 5 differs from the other axes and from 0, so a z that was reset or mixed up with
    // another axis would show. Its strength is 0, and the check in the loop is exact on every
    // frame.
    box.scale = {1, 1, 5};
    Vector2 position{10, 20};
    tweens.Shake<Vector3>(&box, [this] { return box.scale; }, [this](Vector3 s) { box.scale = s; },
                          {.duration = 0.5f, .strength = {1, 1, 0}});
    // The z strength of 3 has nowhere to go in a Vector2; only x and y may move.
    tweens.Shake<Vector2>(&position, [&] { return position; }, [&](Vector2 p) { position = p; },
                          {.duration = 0.5f, .strength = {3, 3, 3}});
    bool moved = false;
    for (int frame = 0; frame < 30; ++frame) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
        EXPECT_EQ(box.scale.z, 5.0f);
        // Remembers whether any frame left the rest position; otherwise the final comparison would
        // hold for a shake that did nothing.
        moved = moved || position != Vector2{10, 20};
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(position, (Vector2{10, 20}));
}

TEST(ShakePath, SwingsAsOftenAsTheVibratoSaysAndFadesEvenly)
{
    std::mt19937 engine(3);
    const RandomSource random = [&] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine); };
    const ShakeSettings settings{.duration = 0.6f, .strength = {2, 2, 2}, .vibrato = 10, .randomness = 90, .fadeOut = true};
    const std::vector<Vector3> path = ShakePath(settings, false, random);

    // 0.6 s at a vibrato of 10 gives six swings, and the rest points at both ends make eight.
    ASSERT_EQ(path.size(), 8u); // rest, six swings, rest
    EXPECT_EQ(path.front(), Vector3::Zero());
    EXPECT_EQ(path.back(), Vector3::Zero());
    for (std::size_t swing = 1; swing <= 6; ++swing) {
        // Eight points have seven gaps, so the fade drops by a seventh of the strength per swing:
        // swing 1 reaches 2 * 6/7, about 1.71, and swing 6 reaches 2 * 1/7, about 0.29. The next
        // step of that line is the rest point.
        EXPECT_NEAR(path[swing].Length(), 2.0f * (1.0f - static_cast<float>(swing) / 7.0f), 1e-4f) << swing;
    }
}

TEST(ShakePath, NoRandomnessSwingsBackAndForthAlongOneLine)
{
    std::mt19937 engine(5);
    const RandomSource random = [&] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine); };
    const std::vector<Vector3> path =
        ShakePath({.duration = 1.0f, .strength = {1, 1, 1}, .vibrato = 8, .randomness = 0, .fadeOut = false}, false, random);
    ASSERT_EQ(path.size(), 10u);
    // Starts at 2 because swing 1 follows the rest point, and stops before the last entry, which
    // is the rest point again. Fading is off in these settings: with it, neighbouring swings would
    // differ in length and could not cancel out.
    for (std::size_t swing = 2; swing + 1 < path.size(); ++swing) {
        const Vector3 sum = path[swing] + path[swing - 1];
        EXPECT_NEAR(sum.Length(), 0.0f, 1e-5f) << swing; // exactly opposite the previous one
    }
}

TEST(ShakePath, SameRandomNumbersGiveTheSameShake)
{
    // Each call builds its own engine and manager, so nothing carries over between shakes and the
    // seed is the only difference.
    const auto shakeWithSeed = [](unsigned seed) {
        std::mt19937 engine(seed);
        TweenManager tweens([&] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine); });
        Vector3 scale = Vector3::One();
        tweens.Shake<Vector3>(&scale, [&] { return scale; }, [&](Vector3 s) { scale = s; }, {.duration = 1.0f});
        std::vector<Vector3> trail;
        // Twenty frames of 0.025 s cover half of the one-second shake, so the trail is recorded
        // while it is still moving.
        for (int frame = 0; frame < 20; ++frame) {
            tweens.Update(0.025f, 0.025f);
            trail.push_back(scale);
        }
        return trail;
    };
    EXPECT_EQ(shakeWithSeed(11), shakeWithSeed(11));
    // Without this check, a shake that ignored its random numbers would pass the line above.
    EXPECT_NE(shakeWithSeed(11), shakeWithSeed(12));
}

} // namespace
} // namespace Tazmerin::Engine
