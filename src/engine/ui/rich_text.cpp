/*
 * Turns size markup into visible text plus runs of one font size. ParseRichText scans for tags,
 * keeps the open sizes on a stack, and hands each stretch between tags to AppendVisible, which
 * keeps the runs gapless. PlainText skips the scan and yields the same structure.
 */
#include "engine/ui/rich_text.h"

namespace Tazmerin::Engine {
namespace {

constexpr std::string_view kOpen = "<size=";
constexpr std::string_view kClose = "</size>";
constexpr int kMaxSize = 999;

// Reads "<size=N>" at the start of `text`; returns its length, or 0 when it is no such tag.
std::size_t ReadOpenTag(std::string_view text, int& size)
{
    if (!text.starts_with(kOpen)) {
        return 0;
    }
    std::size_t i = kOpen.size();
    int value = 0;
    std::size_t digits = 0;
    // Four digits bound the value at 9999, so it cannot overflow. A fifth digit is then found
    // where '>' must be, and the tag is refused: "0024" reads as 24, "00024" is no size.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
        value = value * 10 + (text[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0 || i >= text.size() || text[i] != '>' || value < 1 || value > kMaxSize) {
        return 0;
    }
    size = value;
    return i + 1;
}

void AppendVisible(StyledText& out, std::string_view piece, int size)
{
    if (piece.empty()) {
        return;
    }
    const std::size_t begin = out.Visible.size();
    out.Visible.append(piece);
    // Neighbours of equal size merge: with base size 20, "a<size=20>b</size>" gives the single run
    // [0, 2).
    if (!out.Runs.empty() && out.Runs.back().FontSize == size) {
        out.Runs.back().End = out.Visible.size();
        return;
    }
    out.Runs.push_back({begin, out.Visible.size(), size});
}

} // namespace

// `markup` must not view `out.Visible`, which is cleared before the markup is read.
void ParseRichText(std::string_view markup, int baseSize, StyledText& out)
{
    out.Visible.clear();
    out.Runs.clear();
    std::vector<int> sizes; // the open runs, innermost last
    std::size_t literalStart = 0;
    const auto currentSize = [&] { return sizes.empty() ? baseSize : sizes.back(); };
    for (std::size_t i = 0; i < markup.size(); ++i) {
        if (markup[i] != '<') {
            continue;
        }
        const std::string_view rest = markup.substr(i);
        int size = 0;
        std::size_t tagLength = ReadOpenTag(rest, size);
        const bool closes = tagLength == 0 && !sizes.empty() && rest.starts_with(kClose);
        if (tagLength == 0 && !closes) {
            continue; // not markup: stays in the text
        }
        // The text before the tag is flushed before the stack changes, so it keeps the size it was
        // written under.
        AppendVisible(out, markup.substr(literalStart, i - literalStart), currentSize());
        if (closes) {
            sizes.pop_back();
            tagLength = kClose.size();
        } else {
            sizes.push_back(size);
        }
        // Lands on the tag's last character, as the loop's ++i steps past it. In "A<size=30>B" the
        // tag starts at 1 and is 9 long: i becomes 9 and the next literal starts at 10.
        i += tagLength - 1;
        literalStart = i + 1;
    }
    AppendVisible(out, markup.substr(literalStart), currentSize());
}

void PlainText(std::string_view text, int baseSize, StyledText& out)
{
    out.Visible.assign(text);
    out.Runs.clear();
    if (!text.empty()) {
        out.Runs.push_back({0, text.size(), baseSize});
    }
}

} // namespace Tazmerin::Engine
