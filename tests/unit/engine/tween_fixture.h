// A manager with a replayable random source and a plain object to animate, for the tween tests.
#pragma once

#include "engine/tween/tween_manager.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace Tazmerin::Engine {

struct Box {
    float value = 0.0f;
    Vector3 scale = Vector3::One();
    Color color = Color::White();
    int writes = 0;
};

class TweenTest : public ::testing::Test {
protected:
    Tween Move(Box& box, float to, float duration)
    {
        return tweens.To<float>(&box, [&box] { return box.value; },
                                [&box](float v) { box.value = v; ++box.writes; }, to, duration);
    }
    Tween MoveLinear(Box& box, float to, float duration) { return Move(box, to, duration).SetEase(Ease::Linear); }
    Tween Paint(Box& box, Color to, float duration)
    {
        return tweens.To<Color>(&box, [&box] { return box.color; }, [&box](Color c) { box.color = c; }, to, duration)
            .SetEase(Ease::Linear);
    }

    // Frames of `step` seconds of game time (and as much real time) until `seconds` have passed.
    void Run(float seconds, float step = 0.125f)
    {
        for (float left = seconds; left > 1e-6f; left -= step) tweens.Update(std::min(step, left), std::min(step, left));
    }

    std::mt19937 engine{7};
    TweenManager tweens{[this] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine); }};
    Box box;
    Box other;
    std::vector<std::string> log;
};

} // namespace Tazmerin::Engine
