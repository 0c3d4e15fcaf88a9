// Rows and columns: a horizontal or vertical layout group places its active children (those not
// ignoring layout) one after the other with padding and spacing, aligns them inside its rect,
// and, when asked, sets their sizes from what they ask for (min, preferred, flexible) and
// stretches them to fill. The group asks its own parent for the space its children need.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/text_anchor.h"

namespace Tazmerin::Engine {

struct Padding {
    float Left = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
    float Bottom = 0.0f;

    float Horizontal() const { return Left + Right; }
    float Vertical() const { return Top + Bottom; }
    bool operator==(const Padding&) const = default;
};

class HorizontalOrVerticalLayoutGroup : public Behaviour, public ILayoutElement, public ILayoutGroup {
public:
    Engine::Padding Padding() const { return _padding; }
    void SetPadding(Engine::Padding padding) { Change(_padding, padding); }
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { Change(_spacing, spacing); }
    TextAnchor ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor alignment) { Change(_childAlignment, alignment); }
    // Whether the group sets its children's widths / heights (from what they ask for).
    bool ChildControlWidth() const { return _controlWidth; }
    bool ChildControlHeight() const { return _controlHeight; }
    void SetChildControlSize(bool width, bool height);
    // Whether children share the space left over (as if each were at least 1 flexible).
    bool ChildForceExpandWidth() const { return _expandWidth; }
    bool ChildForceExpandHeight() const { return _expandHeight; }
    void SetChildForceExpand(bool width, bool height);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(Axis::Horizontal); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(Axis::Vertical); }
    bool LayoutInputsChanged() const override;

    float MinWidth() const override { return _totals[0].min; }
    float PreferredWidth() const override { return _totals[0].preferred; }
    float FlexibleWidth() const override { return _totals[0].flexible; }
    float MinHeight() const override { return _totals[1].min; }
    float PreferredHeight() const override { return _totals[1].preferred; }
    float FlexibleHeight() const override { return _totals[1].flexible; }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

    void OnEnable() override;
    void OnDisable() override;
    void OnChildrenChanged() override;

private:
    struct Totals {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
    };
    struct ChildSizes {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
    };

    template <class T>
    void Change(T& field, const T& value)
    {
        if (field == value) {
            return;
        }
        field = value;
        MarkDirty();
    }
    void MarkDirty();
    void CollectChildren();
    ChildSizes SizesOf(const Engine::Node& child, Axis axis) const;
    void CalculateAlongAxis(Axis axis);
    void SetChildrenAlongAxis(Axis axis);
    float StartOffset(Axis axis, float requiredWithoutPadding) const;
    float AlignmentOnAxis(Axis axis) const;
    void Remember();

    Engine::Padding _padding;
    float _spacing = 0.0f;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    bool _vertical;
    bool _controlWidth = false;
    bool _controlHeight = false;
    bool _expandWidth = false;
    bool _expandHeight = false;
    Totals _totals[2];
    std::vector<Engine::Node*> _children; // valid during one rebuild
    // What the last layout used, to notice unannounced changes.
    Vector2 _laidOutSize{-1.0f, -1.0f};
    std::vector<Vector2> _laidOutChildSizes;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

} // namespace Tazmerin::Engine
