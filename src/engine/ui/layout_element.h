// What automatic layout asks of a node's components and what it tells them. A layout is
// computed in four passes over a subtree: sizes wanted along x (children first), widths set
// (parents first), then the same along y, so that wrapped text knows its width before it says
// how tall it is. `LayoutElement` lets a screen override what a node asks for, or leave it out.
#pragma once

#include "engine/core/component.h"

namespace Tazmerin::Engine {

class Node;

enum class Axis { Horizontal = 0, Vertical = 1 };

// Sizes a node asks for. Negative means "no opinion"; among the node's elements the one with
// the highest priority that has an opinion wins, the largest value among equals.
class ILayoutElement {
public:
    // Called children first, before the sizes along that axis are read.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}

    virtual float MinWidth() const { return -1.0f; }
    virtual float PreferredWidth() const { return -1.0f; }
    virtual float FlexibleWidth() const { return -1.0f; }
    virtual float MinHeight() const { return -1.0f; }
    virtual float PreferredHeight() const { return -1.0f; }
    virtual float FlexibleHeight() const { return -1.0f; }
    virtual int LayoutPriority() const { return 0; }

protected:
    ~ILayoutElement() = default;
};

// Sets sizes and positions: its children's (a group) or its own node's (a fitter).
class ILayoutController {
public:
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Whether what the last layout used changed since (a size nobody told the layout about).
    virtual bool LayoutInputsChanged() const { return false; }

protected:
    ~ILayoutController() = default;
};

// Controls its own node's size; runs before the node's other controllers.
class ILayoutSelfController : public ILayoutController {
protected:
    ~ILayoutSelfController() = default;
};

// Controls its children; a group's child group belongs to the same layout.
class ILayoutGroup : public ILayoutController {
protected:
    ~ILayoutGroup() = default;
};

class LayoutElement final : public Behaviour, public ILayoutElement {
public:
    // Left out of its parent's layout entirely (placed by hand, or animated freely).
    bool IgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool ignore);

    float MinWidth() const override { return _minWidth; }
    float PreferredWidth() const override { return _preferredWidth; }
    float FlexibleWidth() const override { return _flexibleWidth; }
    float MinHeight() const override { return _minHeight; }
    float PreferredHeight() const override { return _preferredHeight; }
    float FlexibleHeight() const override { return _flexibleHeight; }
    int LayoutPriority() const override { return 1; }

    void SetMinWidth(float value) { Change(_minWidth, value); }
    void SetPreferredWidth(float value) { Change(_preferredWidth, value); }
    void SetFlexibleWidth(float value) { Change(_flexibleWidth, value); }
    void SetMinHeight(float value) { Change(_minHeight, value); }
    void SetPreferredHeight(float value) { Change(_preferredHeight, value); }
    void SetFlexibleHeight(float value) { Change(_flexibleHeight, value); }
    void SetPreferredSize(float width, float height)
    {
        SetPreferredWidth(width);
        SetPreferredHeight(height);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Change(float& field, float value);

    bool _ignoreLayout = false;
    float _minWidth = -1.0f;
    float _preferredWidth = -1.0f;
    float _flexibleWidth = -1.0f;
    float _minHeight = -1.0f;
    float _preferredHeight = -1.0f;
    float _flexibleHeight = -1.0f;
};

// Reading what a node asks for, over all of its enabled layout elements.
namespace LayoutUtility {

float MinSize(const Node& node, Axis axis);
// At least the minimum.
float PreferredSize(const Node& node, Axis axis);
float FlexibleSize(const Node& node, Axis axis);
bool IgnoresLayout(const Node& node);

} // namespace LayoutUtility

} // namespace Tazmerin::Engine
