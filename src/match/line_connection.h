// One chosen letter of the word being spelled on the wheel, with the line that leaves it:
// from the letter (`BeginPos`) to the next chosen letter, or to the pointer while it is the
// last one (`EndPos`), both in wheel coordinates.
#pragma once

#include "engine/core/math.h"
#include "engine/core/weak.h"

class RadialLetterView;
class UILineRenderer;

struct LineConnection {
    int Index = 0;
    Tazmerin::Engine::Vector2 BeginPos;
    Tazmerin::Engine::Vector2 EndPos;
    Tazmerin::Engine::Weak<UILineRenderer> LineRenderer;
    Tazmerin::Engine::Weak<RadialLetterView> View;
};
