// Names in scripts the bundled font lacks, or that run right to left, drawn as they are read:
// Chinese, Japanese and Korean from the system's font for them instead of empty boxes, Hebrew
// and Arabic from right to left with Arabic letters joined, and measured as they are drawn.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sdl/font_cache.h"
#include "engine/services/resources.h"

namespace Tazmerin::Engine::Sdl {
namespace {

constexpr int kSize = 32;

// A surface's size and the alpha of every pixel: what a line looks like, whatever its colour.
struct Ink {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
    bool operator==(const Ink&) const = default;
};

// Takes the surface (and frees it).
Ink InkOf(SDL_Surface* surface)
{
    Ink ink;
    if (surface == nullptr) {
        return ink;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    ink.width = argb->w;
    ink.height = argb->h;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            ink.alpha.push_back(static_cast<std::uint8_t>(row[x] >> 24));
        }
    }
    SDL_FreeSurface(argb);
    return ink;
}

int LitPixels(const Ink& ink)
{
    int lit = 0;
    for (std::uint8_t alpha : ink.alpha) {
        lit += alpha > 128;
    }
    return lit;
}

// The columns [from, from + width) of a line.
Ink Columns(const Ink& ink, int from, int width)
{
    Ink part;
    part.width = width;
    part.height = ink.height;
    for (int y = 0; y < ink.height; ++y) {
        for (int x = from; x < from + width; ++x) {
            part.alpha.push_back(ink.alpha[static_cast<std::size_t>(y * ink.width + x)]);
        }
    }
    return part;
}

// What the font draws for `utf8` left to right and unshaped, as text was drawn before.
Ink Unshaped(FontCache& fonts, const std::string& utf8)
{
    return InkOf(TTF_RenderUTF8_Blended(fonts.At(kSize), utf8.c_str(), SDL_Color{255, 255, 255, 255}));
}

std::filesystem::path Bundled() { return FontCache::BundledFont(Resources::DefaultRoot()); }

// A character no font here has (plane 16's last private-use one): the bundled font's box.
const std::string kNoSuchCharacter = "\U0010FFFD";

struct ScriptCase {
    std::string name;
    std::string character;
    std::filesystem::path (*font)();
    const char* package; // the Debian package tools/install-deps installs for the font
};

class FallbackCharacters : public ::testing::TestWithParam<ScriptCase> {
protected:
    void SetUp() override
    {
        if (GetParam().font().empty()) {
            GTEST_SKIP() << "no font for " << GetParam().name << " installed (tools/install-deps installs "
                         << GetParam().package << ")";
        }
    }
};

TEST_P(FallbackCharacters, DrawTheirGlyphInsteadOfTheBox)
{
    const std::string& character = GetParam().character;
    FontCache without(Bundled(), {});
    FontCache with(Bundled(), FontCache::SystemFallbackFonts());
    const Ink box = InkOf(without.RenderLine(kNoSuchCharacter, kSize));
    ASSERT_GT(LitPixels(box), 0);
    // Without the font the character is the box, pixel for pixel; with it, it is not.
    EXPECT_EQ(InkOf(without.RenderLine(character, kSize)), box);
    const Ink drawn = InkOf(with.RenderLine(character, kSize));
    EXPECT_NE(drawn, box);
    EXPECT_GT(LitPixels(drawn), 0);
    // The box stays the box with the whole chain: no font of it claims the character.
    EXPECT_EQ(InkOf(with.RenderLine(kNoSuchCharacter, kSize)), box);
}

constexpr const char* kCjkPackage = "fonts-wqy-microhei";
constexpr const char* kThaiPackage = "fonts-tlwg-garuda-ttf";

INSTANTIATE_TEST_SUITE_P(
    Scripts, FallbackCharacters,
    ::testing::Values(ScriptCase{"Ideograph", "\u6F22", FontCache::CjkFont, kCjkPackage},
                      ScriptCase{"Hiragana", "\u304B", FontCache::CjkFont, kCjkPackage},
                      ScriptCase{"Katakana", "\u30AB", FontCache::CjkFont, kCjkPackage},
                      ScriptCase{"Hangul", "\uD55C", FontCache::CjkFont, kCjkPackage},
                      ScriptCase{"FullwidthLetter", "\uFF37", FontCache::CjkFont, kCjkPackage},
                      ScriptCase{"ThaiLetter", "\u0E01", FontCache::ThaiFont, kThaiPackage},
                      ScriptCase{"ThaiVowelSign", "\u0E32", FontCache::ThaiFont, kThaiPackage}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.name; });

TEST(FontChain, AMissingCjkFontLeavesTheBoxWithoutAnError)
{
    FontCache fonts(Bundled(), {"/nonexistent/wqy-microhei.ttc"});
    EXPECT_FALSE(fonts.HasFallback());
    FontCache without(Bundled(), {});
    EXPECT_EQ(InkOf(fonts.RenderLine("\u6F22", kSize)), InkOf(without.RenderLine(kNoSuchCharacter, kSize)));
}

TEST(FontChain, TriesTheFallbacksInOrder)
{
    const std::filesystem::path symbols = FontCache::SymbolFont();
    const std::filesystem::path cjk = FontCache::CjkFont();
    if (symbols.empty() || cjk.empty()) {
        GTEST_SKIP() << "needs fonts-symbola and fonts-wqy-microhei (tools/install-deps installs both)";
    }
    std::vector<std::filesystem::path> chain{symbols, cjk};
    if (const std::filesystem::path thai = FontCache::ThaiFont(); !thai.empty()) {
        chain.push_back(thai);
    }
    EXPECT_EQ(FontCache(Bundled()).Fallbacks(), chain);
    // An emoji that both fallbacks could draw comes from the first; an ideograph only the second
    // has comes from it, whichever order they are in.
    const std::string pizza = "\U0001F355";
    FontCache symbolsFirst(Bundled(), {symbols, cjk});
    FontCache symbolsOnly(Bundled(), {symbols});
    FontCache cjkOnly(Bundled(), {cjk});
    FontCache cjkFirst(Bundled(), {cjk, symbols});
    EXPECT_EQ(InkOf(symbolsFirst.RenderLine(pizza, kSize)), InkOf(symbolsOnly.RenderLine(pizza, kSize)));
    EXPECT_EQ(InkOf(symbolsFirst.RenderLine("\u6F22", kSize)), InkOf(cjkOnly.RenderLine("\u6F22", kSize)));
    EXPECT_EQ(InkOf(cjkFirst.RenderLine("\u6F22", kSize)), InkOf(cjkOnly.RenderLine("\u6F22", kSize)));
}

class RightToLeft : public ::testing::Test {
protected:
    FontCache fonts{Bundled(), {}}; // the bundled font has Hebrew and Arabic
};

TEST_F(RightToLeft, HebrewLettersGoFromRightToLeft)
{
    // Alef then bet, read from the right: bet stands left of alef, as the font draws "bet alef"
    // when nothing turns it around.
    const std::string alefBet = "\u05D0\u05D1";
    const Ink drawn = InkOf(fonts.RenderLine(alefBet, kSize));
    EXPECT_EQ(drawn, Unshaped(fonts, "\u05D1\u05D0"));
    EXPECT_NE(drawn, Unshaped(fonts, alefBet));
}

TEST_F(RightToLeft, ArabicLettersJoin)
{
    // Meem meem, joined: the final form on the left, the initial form on the right (the forms'
    // own code points, drawn as they are), and not two separate letters side by side.
    const std::string meemMeem = "\u0645\u0645";
    const Ink drawn = InkOf(fonts.RenderLine(meemMeem, kSize));
    EXPECT_EQ(drawn, Unshaped(fonts, "\uFEE2\uFEE3"));
    EXPECT_NE(drawn, Unshaped(fonts, meemMeem));
}

TEST_F(RightToLeft, NumbersInsideHebrewReadLeftToRight)
{
    // "12" after a Hebrew word stands on its left, still written 1 then 2, and the word on
    // the right.
    const Ink drawn = InkOf(fonts.RenderLine("\u05D0 12", kSize));
    const Ink digits = Unshaped(fonts, "12");
    const Ink alef = Unshaped(fonts, "\u05D0");
    ASSERT_GT(drawn.width, digits.width + alef.width);
    EXPECT_EQ(Columns(drawn, 0, digits.width), digits);
    EXPECT_EQ(Columns(drawn, drawn.width - alef.width, alef.width), alef);
    EXPECT_NE(Columns(drawn, 0, digits.width), Unshaped(fonts, "21"));
}

struct WidthCase {
    std::string name;
    std::string text;
};

class MeasuredAsDrawn : public ::testing::TestWithParam<WidthCase> {};

TEST_P(MeasuredAsDrawn, TheWidthLaidOutIsTheWidthDrawn)
{
    FontCache fonts(Bundled());
    SDL_Surface* line = fonts.RenderLine(GetParam().text, kSize);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(fonts.LineWidth(GetParam().text, kSize), line->w);
    EXPECT_EQ(SdlFontMetrics(fonts).LineWidth(GetParam().text, kSize), static_cast<float>(line->w));
    SDL_FreeSurface(line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MeasuredAsDrawn,
    ::testing::Values(WidthCase{"Latin", "Hello"}, WidthCase{"Turkish", "\u00C7\u0131\u011F \u0130\u015F"},
                      WidthCase{"Hebrew", "\u05E9\u05DC\u05D5\u05DD"},
                      WidthCase{"ArabicJoined", "\u0645\u0631\u062D\u0628\u0627"},
                      WidthCase{"ArabicWithDigits", "\u0645\u0631\u062D\u0628\u0627 2024"},
                      WidthCase{"LatinHebrewEmoji", "Ali \u05E9\u05DC\u05D5\u05DD \U0001F600!"},
                      WidthCase{"CjkName", "\u6F22\u5B57\u304B\u306A\uD55C\uAE00"},
                      WidthCase{"ArabicAndCjk", "\u0645\u0645 \u6F22"}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return info.param.name; });

} // namespace
} // namespace Tazmerin::Engine::Sdl
