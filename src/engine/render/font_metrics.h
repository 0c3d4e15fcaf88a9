// Text measurement the UI needs for wrapping and layout. The SDL backend measures with the real
// font; the headless backend uses fixed proportions so that layouts are stable in tests.
#pragma once

#include <string_view>

#include "text/utf8.h"

namespace Tazmerin::Engine {

class FontMetrics {
public:
    virtual ~FontMetrics() = default;

    // Width in canvas units of one line of UTF-8 text at a pixel size.
    virtual float LineWidth(std::string_view utf8, int fontSize) const = 0;
    // Distance between baselines of consecutive lines at a pixel size.
    virtual float LineHeight(int fontSize) const = 0;
};

// Every code point is 0.55 em wide and lines are 1.2 em apart: close enough to the bundled font
// for layouts to behave alike, and exact enough to assert in tests.
class FixedFontMetrics final : public FontMetrics {
public:
    float LineWidth(std::string_view utf8, int fontSize) const override
    {
        return static_cast<float>(Tazmerin::Utf8::CodePointCount(utf8)) * 0.55f * static_cast<float>(fontSize);
    }
    float LineHeight(int fontSize) const override { return 1.2f * static_cast<float>(fontSize); }
};

} // namespace Tazmerin::Engine
