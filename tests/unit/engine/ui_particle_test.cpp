/*
 * Tests a particle burst by its counts, its playing state and the geometry it draws. A replayed
 * list of numbers stands in for the random source, so directions and speeds can be worked out by
 * hand and compared with the drawn quads. The burst is configured inside a build scope, and time
 * then advances in harness steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/ui/particle_burst.h"
#include "ui_fixture.h"

namespace Tazmerin::Engine {
namespace {

using Testing::AddRect;

// Plays back fixed numbers, over and over.
RandomSource Replay(std::vector<float> values)
{
    // The position is shared, so copies of the function carry on from the same place. `values`
    // must not be empty, as the index is taken modulo its size.
    auto index = std::make_shared<std::size_t>(0);
    return [values = std::move(values), index] { return values[(*index)++ % values.size()]; };
}

class ParticleTest : public Testing::UiTest {
protected:
    Node& node = AddRect(Root(), "Explosion", {640, 360, 0, 0});

    ParticleBurst& AddBurst(const ParticleSettings& settings, bool destroyWhenDone = false)
    {
        BuildScope scope(harness.App()); // configured before it plays
        ParticleBurst& burst = node.AddComponent<ParticleBurst>();
        burst.SetSettings(settings);
        burst.SetRandom(Replay({0.5f, 0.0f, 0.25f, 1.0f}));
        burst.SetDestroyWhenDone(destroyWhenDone);
        return burst;
    }
};

TEST_F(ParticleTest, ParticlesLiveTheirLifetimeAndTheEffectItsDuration)
{
    ParticleSettings settings;
    settings.Count = 8;
    settings.Lifetime = 0.5f;
    settings.Duration = 1.0f;
    ParticleBurst& burst = AddBurst(settings);
    EXPECT_EQ(burst.AliveCount(), 8u);
    EXPECT_TRUE(burst.IsPlaying());

    // The checks fall at about 0.4, 0.6 and 1.1 s, clear of the limits at 0.5 and 1.0, so rounding
    // in the steps cannot tip them.
    harness.SetStep(0.1);
    harness.Run(0.4);
    EXPECT_EQ(burst.AliveCount(), 8u);
    EXPECT_EQ(ui.Draw().Commands().size(), 1u); // one batch of quads
    // Each particle is a quad of two triangles, hence six indices.
    EXPECT_EQ(ui.Draw().Commands()[0].indexCount, 8u * 6u);
    harness.Run(0.2);
    EXPECT_EQ(burst.AliveCount(), 0u);
    EXPECT_TRUE(burst.IsPlaying()); // the effect's duration is not over
    harness.Run(0.5);
    EXPECT_FALSE(burst.IsPlaying());
    EXPECT_TRUE(ui.Draw().Commands().empty());
}

TEST_F(ParticleTest, AReplayedRandomSourceGivesTheSameBurst)
{
    ParticleSettings settings;
    settings.Count = 2;
    settings.Direction = 90.0f;
    settings.Spread = 180.0f;
    settings.SpeedMin = 100.0f;
    settings.SpeedMax = 200.0f;
    // Equal sizes keep the quads from changing over time.
    settings.SizeStart = settings.SizeEnd = 10.0f;
    AddBurst(settings);
    harness.SetStep(0.25);
    harness.RunFrames(1);

    // The numbers come in pairs, direction then speed. First: 0.5 of the spread (straight up) at
    // the lowest speed; second: 0.25 of the spread (45 degrees) at the highest. After 0.25 s:
    const DrawList& list = ui.Draw();
    ASSERT_EQ(list.Vertices().size(), 8u);
    // A quad has four vertices, and 0 and 2 are opposite corners, so their midpoint is the
    // particle's centre. It has moved 100 * 0.25 = 25 upwards.
    const Vector2 first = (list.Vertices()[0].position + list.Vertices()[2].position) * 0.5f;
    EXPECT_NEAR(first.x, 640.0f, 1e-3f);
    EXPECT_NEAR(first.y, 360.0f + 25.0f, 1e-3f);
    // At 45 degrees the distance of 200 * 0.25 = 50 splits evenly, about 35.4 along each axis.
    const Vector2 second = (list.Vertices()[4].position + list.Vertices()[6].position) * 0.5f;
    EXPECT_NEAR(second.x, 640.0f + 50.0f * std::sqrt(0.5f), 1e-2f);
    EXPECT_NEAR(second.y, 360.0f + 50.0f * std::sqrt(0.5f), 1e-2f);
}

TEST_F(ParticleTest, ItCanRemoveItsNodeWhenDone)
{
    ParticleSettings settings;
    settings.Lifetime = 0.2f;
    settings.Duration = 0.5f;
    AddBurst(settings, true);
    harness.Run(0.7);
    // Looked up by name because `node` refers to a destroyed object by now.
    EXPECT_EQ(harness.Find("Explosion"), nullptr);
}

} // namespace
} // namespace Tazmerin::Engine
