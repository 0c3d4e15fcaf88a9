// A layout container that places its children on a circle: each child stands at an angle from
// `startAngle`, spread between `minAngle` and `maxAngle`, and may be turned with its angle and
// widened or heightened from the radius. Angles are in degrees, counter-clockwise unless
// `clockwise`. The layout runs when the container becomes active, when the layout system asks
// for its sizes, and, with `customRebuild`, whenever a setting changes.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/layout_element.h"

namespace Tovik::UI {

class RadialLayout final : public Tazmerin::Engine::Behaviour,
                           public Tazmerin::Engine::ILayoutElement,
                           public Tazmerin::Engine::ILayoutGroup {
public:
    float Radius() const { return radius; }
    void SetRadius(float value) { Change(radius, value); }
    bool Clockwise() const { return clockwise; }
    void SetClockwise(bool value) { Change(clockwise, value); }
    float MinAngle() const { return minAngle; }
    void SetMinAngle(float value) { Change(minAngle, value); }
    float MaxAngle() const { return maxAngle; }
    void SetMaxAngle(float value) { Change(maxAngle, value); }
    float StartAngle() const { return startAngle; }
    void SetStartAngle(float value) { Change(startAngle, value); }
    bool CustomRebuild() const { return customRebuild; }
    void SetCustomRebuild(bool value) { Change(customRebuild, value); }
    float StartElementAngle() const { return startElementAngle; }
    void SetStartElementAngle(float value) { Change(startElementAngle, value); }
    bool RotateElements() const { return rotateElements; }
    void SetRotateElements(bool value) { Change(rotateElements, value); }
    bool ExpandChildWidth() const { return expandChildWidth; }
    void SetExpandChildWidth(bool value) { Change(expandChildWidth, value); }
    float ChildWidthFactor() const { return childWidthFactor; }
    void SetChildWidthFactor(float value) { Change(childWidthFactor, value); }
    float MaxWidthFactor() const { return maxWidthFactor; }
    void SetMaxWidthFactor(float value) { Change(maxWidthFactor, value); }
    bool ChildWidthFromRadius() const { return childWidthFromRadius; }
    void SetChildWidthFromRadius(bool value) { Change(childWidthFromRadius, value); }
    float ChildWidthRadiusFactor() const { return childWidthRadiusFactor; }
    void SetChildWidthRadiusFactor(float value) { Change(childWidthRadiusFactor, value); }
    bool ExpandChildHeight() const { return expandChildHeight; }
    void SetExpandChildHeight(bool value) { Change(expandChildHeight, value); }
    float ChildHeight() const { return childHeight; }
    void SetChildHeight(float value) { Change(childHeight, value); }
    bool ChildHeightFromRadius() const { return childHeightFromRadius; }
    void SetChildHeightFromRadius(bool value) { Change(childHeightFromRadius, value); }
    float ChildHeightRadiusFactor() const { return childHeightRadiusFactor; }
    void SetChildHeightRadiusFactor(float value) { Change(childHeightRadiusFactor, value); }

    // Recomputes the layout when `customRebuild` is on (an editor's "value changed").
    void OnValueChanged();
    // Places the active children that take part in layout, in child order.
    void CalculateRadial();

    // The layout system asks for sizes: the circle is laid out then.
    void CalculateLayoutInputHorizontal() override { CalculateRadial(); }
    void CalculateLayoutInputVertical() override { CalculateRadial(); }
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}

protected:
    void OnEnable() override { CalculateRadial(); }

private:
    template <class T>
    void Change(T& field, T value)
    {
        if (field == value) {
            return;
        }
        field = value;
        OnValueChanged();
    }

    float radius = 0.0f;
    bool clockwise = false;
    float minAngle = 0.0f;
    float maxAngle = 360.0f;
    float startAngle = 0.0f;
    bool customRebuild = false;
    float startElementAngle = 0.0f;
    bool rotateElements = false;
    bool expandChildWidth = false;
    float childWidthFactor = 1.0f;
    float maxWidthFactor = 360.0f;
    bool childWidthFromRadius = false;
    float childWidthRadiusFactor = 0.01f;
    bool expandChildHeight = false;
    float childHeight = 100.0f;
    bool childHeightFromRadius = false;
    float childHeightRadiusFactor = 0.0025f;
};

} // namespace Tovik::UI
