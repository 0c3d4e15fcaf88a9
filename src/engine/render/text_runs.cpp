#include "engine/render/text_runs.h"

#include <fribidi.h>

#include <algorithm>
#include <utility>

namespace Tazmerin::Engine {
namespace {

bool InRanges(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(), [c](const auto& range) { return c >= range.first && c <= range.second; });
}

bool IsArabic(char32_t c)
{
    return InRanges(c, {{0x0600, 0x06FF}, {0x0750, 0x077F}, {0x0870, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}});
}

bool IsHebrew(char32_t c) { return InRanges(c, {{0x0590, 0x05FF}, {0xFB1D, 0xFB4F}}); }

// The code points that are right-to-left letters (Hebrew, Arabic, Syriac, Thaana, N'Ko and the
// other scripts of those blocks) or that turn right-to-left order on (RLM, RLE, RLO, RLI).
bool StartsRightToLeft(char32_t c)
{
    return InRanges(c, {{0x0590, 0x08FF}, {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFF}, {0x10800, 0x10FFF}, {0x1E800, 0x1EFFF},
                        {0x200F, 0x200F}, {0x202B, 0x202B}, {0x202E, 0x202E}, {0x2067, 0x2067}});
}

std::string_view ScriptOf(char32_t c)
{
    if (IsArabic(c)) {
        return "Arab";
    }
    if (IsHebrew(c)) {
        return "Hebr";
    }
    return {};
}

} // namespace

bool JoinsPrevious(char32_t c)
{
    return InRanges(c, {
        {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
        {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
        {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x1AB0, 0x1AFF},
        {0x1DC0, 0x1DFF}, {0x200D, 0x200D}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
        {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
    });
}

bool NeedsReordering(std::string_view utf8)
{
    // Every code point below U+0580 is ASCII, a continuation byte or a two-byte sequence led by
    // C2 to D5; only a lead byte from D6 up can start anything right to left.
    for (std::size_t offset = 0; offset < utf8.size(); ++offset) {
        if (static_cast<unsigned char>(utf8[offset]) < 0xD6) {
            continue;
        }
        std::size_t next = offset;
        if (StartsRightToLeft(Tazmerin::Utf8::NextCodePoint(utf8, next))) {
            return true;
        }
        offset = next - 1;
    }
    return false;
}

TextDirection ParagraphDirection(std::string_view utf8)
{
    if (!NeedsReordering(utf8)) {
        return TextDirection::LeftToRight;
    }
    for (std::size_t offset = 0; offset < utf8.size();) {
        const FriBidiCharType type = fribidi_get_bidi_type(Tazmerin::Utf8::NextCodePoint(utf8, offset));
        if (FRIBIDI_IS_LETTER(type)) {
            return FRIBIDI_IS_RTL(type) ? TextDirection::RightToLeft : TextDirection::LeftToRight;
        }
    }
    return TextDirection::LeftToRight;
}

void VisualRuns(std::string_view utf8, std::vector<DirectedRun>& out)
{
    out.clear();
    if (utf8.empty()) {
        return;
    }
    if (!NeedsReordering(utf8)) {
        out.push_back({0, utf8.size(), TextDirection::LeftToRight, {}});
        return;
    }

    // The code points with the byte where each starts (one more entry: the end).
    std::vector<FriBidiChar> codePoints;
    std::vector<std::size_t> starts;
    for (std::size_t offset = 0; offset < utf8.size();) {
        starts.push_back(offset);
        codePoints.push_back(Tazmerin::Utf8::NextCodePoint(utf8, offset));
    }
    starts.push_back(utf8.size());
    const auto count = static_cast<FriBidiStrIndex>(codePoints.size());
    std::vector<FriBidiCharType> types(codePoints.size());
    std::vector<FriBidiBracketType> brackets(codePoints.size());
    std::vector<FriBidiLevel> levels(codePoints.size());
    fribidi_get_bidi_types(codePoints.data(), count, types.data());
    fribidi_get_bracket_types(codePoints.data(), count, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON; // from the first strong letter
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &base, levels.data()) == 0) {
        out.push_back({0, utf8.size(), TextDirection::LeftToRight, {}});
        return;
    }

    // Runs of one level in logical order, cut again where the script of the letters changes
    // (an Arabic word next to a Hebrew one is shaped by each script's rules).
    struct Level {
        DirectedRun run;
        FriBidiLevel level;
    };
    std::vector<Level> runs;
    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        const std::string_view script = ScriptOf(codePoints[i]);
        const bool startsRun = runs.empty() || runs.back().level != levels[i] ||
                               (!script.empty() && !runs.back().run.Script.empty() && runs.back().run.Script != script);
        if (startsRun) {
            const TextDirection direction = (levels[i] & 1) != 0 ? TextDirection::RightToLeft : TextDirection::LeftToRight;
            runs.push_back({{starts[i], 0, direction, {}}, levels[i]});
        }
        DirectedRun& run = runs.back().run;
        run.Length = starts[i + 1] - run.Begin;
        if (run.Script.empty() && run.Direction == TextDirection::RightToLeft) {
            run.Script = script;
        }
    }

    // From the highest level down to the lowest odd one, every stretch of runs at that level or
    // higher turns around.
    FriBidiLevel highest = 0;
    FriBidiLevel lowestOdd = FRIBIDI_BIDI_MAX_RESOLVED_LEVELS;
    for (const Level& run : runs) {
        highest = std::max(highest, run.level);
        if ((run.level & 1) != 0) {
            lowestOdd = std::min(lowestOdd, run.level);
        }
    }
    for (FriBidiLevel level = highest; level >= lowestOdd && level > 0; --level) {
        for (auto from = runs.begin(); from != runs.end();) {
            if (from->level < level) {
                ++from;
                continue;
            }
            auto to = std::find_if(from, runs.end(), [level](const Level& run) { return run.level < level; });
            std::reverse(from, to);
            from = to;
        }
    }
    for (const Level& run : runs) {
        out.push_back(run.run);
    }
}

} // namespace Tazmerin::Engine
