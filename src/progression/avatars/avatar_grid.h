// Places its children in rows of a fixed number of equal cells, left to right and top down, and
// asks its layout for the height the rows take.
#pragma once

#include "engine/core/component.h"

class AvatarGrid final : public Tazmerin::Engine::Behaviour {
public:
    int Columns = 7;
    float Cell = 72.0f;
    float Spacing = 8.0f;

protected:
    void Awake() override { Arrange(); }
    void OnChildrenChanged() override { Arrange(); }

private:
    void Arrange();
};
