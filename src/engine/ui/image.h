// A picture or a flat colour filling the node's rect. A filled image shows only a share of
// itself (0 to 1): a bar growing from one side (horizontal, vertical) or a wedge sweeping round
// the centre (radial 360), as health bars and turn timers need. With preserve-aspect the sprite
// keeps its proportions, centred in the rect. As a layout element it asks for the sprite's size.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/services/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"

namespace Tazmerin::Engine {

enum class ImageType : std::uint8_t { Simple, Filled };
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };
// Where filling starts: Left or Right for horizontal, Bottom or Top for vertical, and for
// radial the direction from the centre in which the wedge begins.
enum class FillOrigin : std::uint8_t { Left, Right, Bottom, Top };

class Image : public Graphic, public ILayoutElement {
public:
    const std::shared_ptr<Engine::Sprite>& Sprite() const { return _sprite; }
    // None draws the colour alone.
    void SetSprite(std::shared_ptr<Engine::Sprite> sprite);

    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod Method() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    FillOrigin Origin() const { return _fillOrigin; }
    void SetFillOrigin(FillOrigin origin) { _fillOrigin = origin; }
    // Radial fills sweep clockwise unless told otherwise.
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }
    // Sizes the node to the sprite's pixel size.
    void SetNativeSize();

    Tween DOFillAmount(float amount, float duration);

    void Draw(DrawContext& context) override;

    float PreferredWidth() const override;
    float PreferredHeight() const override;

    // The part of the local rect the image covers (the rect, or its aspect-kept middle).
    Rect DrawnRect() const;

private:
    void DrawFan(DrawContext& context, const Rect& rect, Engine::Color color) const;
    void DrawBar(DrawContext& context, const Rect& rect, Engine::Color color) const;

    std::shared_ptr<Engine::Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    FillOrigin _fillOrigin = FillOrigin::Left;
    bool _fillClockwise = true;
    float _fillAmount = 1.0f;
    bool _preserveAspect = false;
};

} // namespace Tazmerin::Engine
