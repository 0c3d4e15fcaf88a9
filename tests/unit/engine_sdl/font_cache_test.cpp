// The bundled font covers Turkish, and the metrics the UI lays out with come from it.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <stdexcept>

#include "engine/sdl/font_cache.h"
#include "engine/services/resources.h"

namespace Tazmerin::Engine::Sdl {
namespace {

// Loads the bundled font once per test and checks what layout relies on: that the letters exist as
// glyphs, and that widths and heights follow the requested size. The metrics object is built over
// the cache, so the cache must stay declared before it.
class FontCacheTest : public ::testing::Test {
protected:
    FontCache fonts{FontCache::BundledFont(Resources::DefaultRoot())};
    SdlFontMetrics metrics{fonts};
};

TEST_F(FontCacheTest, EveryTurkishLetterHasAGlyph)
{
    for (Uint32 letter : {U'Ç', U'ç', U'Ğ', U'ğ', U'İ', U'ı', U'Ö', U'ö', U'Ş', U'ş', U'Ü', U'ü', U'â', U'î', U'û'}) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(fonts.At(24), letter)) << letter;
    }
}

TEST_F(FontCacheTest, MeasuresWithTheFontAtEachSize)
{
    EXPECT_EQ(metrics.LineWidth("", 20), 0.0f);
    const float small = metrics.LineWidth("Çığ İşÖÜ", 20);
    const float large = metrics.LineWidth("Çığ İşÖÜ", 40);
    EXPECT_GT(small, 50.0f);
    // Doubling the size should double the width, give or take 5 percent for rounding to whole
    // pixels.
    EXPECT_NEAR(large / small, 2.0f, 0.1f);
    EXPECT_GT(metrics.LineWidth("Çığ İşÖÜ ğüşiöç", 20), small);
    // For size 20 this accepts line heights from 21.2 to 25.2.
    EXPECT_NEAR(metrics.LineHeight(20), 20 * 1.16f, 2.0f);
    EXPECT_EQ(fonts.At(20), fonts.At(20)); // one font object per size
}

TEST(FontCache, AMissingFontFileIsAClearError)
{
    // Reaching FAIL means the constructor returned without throwing; the message must also name
    // the path that was asked for.
    try {
        FontCache missing("/nonexistent/font.ttf");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/font.ttf"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace Tazmerin::Engine::Sdl
