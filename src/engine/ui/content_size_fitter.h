// Sizes its own node to what the node's content asks for (a text's preferred size, a group's
// total), per axis, so a list grows with its rows and a popup with its elements.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/ui/layout_element.h"

namespace Tazmerin::Engine {

enum class FitMode : std::uint8_t { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter final : public Behaviour, public ILayoutSelfController {
public:
    FitMode HorizontalFit() const { return _horizontal; }
    FitMode VerticalFit() const { return _vertical; }
    void SetHorizontalFit(FitMode mode);
    void SetVerticalFit(FitMode mode);

    void SetLayoutHorizontal() override { Fit(Axis::Horizontal); }
    void SetLayoutVertical() override { Fit(Axis::Vertical); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fit(Axis axis);

    FitMode _horizontal = FitMode::Unconstrained;
    FitMode _vertical = FitMode::Unconstrained;
};

} // namespace Tazmerin::Engine
