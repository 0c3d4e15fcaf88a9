// The widest names, room titles and chat lines the server lets through stay inside the boxes
// that hold them, on every screen that shows them. Letters are measured wider than any the
// bundled fonts draw, and what is checked is what is drawn: each text command's quad, cut by
// the clip rectangles around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/scene_list.h"
#include "net/client_session.h"
#include "app/showcase_scenes.h"
#include "app/widest_text.h"
#include "engine/core/node.h"
#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/render/draw_list.h"
#include "engine/render/font_metrics.h"
#include "engine/services/credential_store.h"
#include "engine/services/preferences.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_context.h"
#include "session/user_data.h"
#include "signin/signin_scenes.h"
#include "support/client_state.h"
#include "support/temp_dir.h"
#include "text/utf8.h"

namespace Tazmerin {
namespace {

using Engine::DrawKind;
using Engine::Rect;
using Engine::Vector2;

// Every code point 1.2 em wide: wider than any letter of the bundled font or its fallbacks.
class WidestMetrics final : public Engine::FontMetrics {
public:
    // Counts code points, not bytes, so "ş" is one letter although it takes two bytes. Three
    // letters at size 20 measure 3 * 1.2 * 20 = 72.
    float LineWidth(std::string_view utf8, int fontSize) const override
    {
        return static_cast<float>(Utf8::CodePointCount(utf8)) * 1.2f * static_cast<float>(fontSize);
    }
    float LineHeight(int fontSize) const override { return 1.2f * static_cast<float>(fontSize); }
};

// Slack allowed on each edge by Inside, so that rounding in layout and clipping is not taken for
// text leaving its box.
constexpr float kTolerance = 0.5f;

// Cuts the text at the boundaries Utf8::NextBoundary gives, so a piece can hold several bytes.
// Empty text gives an empty list.
std::vector<std::string> CodePoints(std::string_view text)
{
    std::vector<std::string> points;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t next = Utf8::NextBoundary(text, offset);
        points.emplace_back(text.substr(offset, next - offset));
        offset = next;
    }
    return points;
}

// Whether a drawn line is (part of) the widest text: it holds three code points in a row of
// one, or it is the ellipsis that ends one.
class WidestPieces {
public:
    // Collects each run of three neighbouring code points from the title, the chat line and names
    // 0 to 7. SetUp uses names 1 and 4, which are therefore covered.
    WidestPieces()
    {
        std::vector<std::string> samples{WidestText::Title(), WidestText::Chat()};
        for (std::size_t i = 0; i < 8; ++i) {
            samples.push_back(WidestText::Name(i));
        }
        for (const std::string& sample : samples) {
            const auto points = CodePoints(sample);
            // Written as i + 3 <= size because size() - 3 would wrap round for a sample of fewer
            // than three points. Five points give windows starting at 0, 1 and 2.
            for (std::size_t i = 0; i + 3 <= points.size(); ++i) {
                _windows.insert(points[i] + points[i + 1] + points[i + 2]);
            }
        }
    }

    // Wrapping and shortening leave only part of a sample in a drawn line, so comparing whole
    // strings would miss it; one shared window is enough. A line of one or two code points has no
    // window and is passed over, unless it is the ellipsis alone.
    bool Holds(std::string_view text) const
    {
        if (text == "\u2026") {
            return true;
        }
        const auto points = CodePoints(text);
        for (std::size_t i = 0; i + 3 <= points.size(); ++i) {
            if (_windows.contains(points[i] + points[i + 1] + points[i + 2])) {
                return true;
            }
        }
        return false;
    }

private:
    std::set<std::string> _windows;
};

// The y axis points up, so y is the bottom edge. Rects that don't meet give a size of zero, never
// a negative one: spans 0 to 10 and 20 to 30 have left 20 and right 10, hence width 0.
Rect Intersect(Rect a, Rect b)
{
    const float left = std::max(a.x, b.x);
    const float bottom = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float top = std::min(a.y + a.height, b.y + b.height);
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

bool Inside(Rect inner, Rect outer)
{
    return inner.x >= outer.x - kTolerance && inner.y >= outer.y - kTolerance &&
           inner.x + inner.width <= outer.x + outer.width + kTolerance &&
           inner.y + inner.height <= outer.y + outer.height + kTolerance;
}

struct DrawnLine {
    std::string Text;
    Rect Shown; // the quad's bounds cut by the clips around it

    // Compares the floats exactly. That works because hiding a box moves nothing, so a line that
    // is still drawn comes back with the same numbers.
    bool operator==(const DrawnLine&) const = default;
};

// Replays the draw commands in order with a stack of clips, and keeps the visible part of each
// text that WidestPieces recognises. Other labels on the screen are ignored.
std::vector<DrawnLine> DrawnWidestLines(const Engine::DrawList& list)
{
    // Built on the first call and kept for the later ones, as the test calls this once more for
    // each box.
    static const WidestPieces kPieces;
    // The bottom entry is a square far larger than a screen, so clips.back() exists and cuts
    // nothing when text is drawn outside any clip.
    std::vector<Rect> clips{{-1e6f, -1e6f, 2e6f, 2e6f}};
    std::vector<DrawnLine> lines;
    for (const Engine::DrawCommand& command : list.Commands()) {
        switch (command.kind) {
        case DrawKind::PushClip:
            // Each entry is already cut by the ones below it, so the top alone stands for all the
            // clips in force, and popping brings back the outer one.
            clips.push_back(Intersect(clips.back(), command.clip));
            break;
        case DrawKind::PopClip:
            clips.pop_back();
            break;
        case DrawKind::Text: {
            if (!kPieces.Holds(command.text)) {
                break;
            }
            // The corners may be in any order or rotated, so the bounds are gathered from all of
            // them, starting from the first.
            Vector2 low = command.corners[0];
            Vector2 high = command.corners[0];
            for (const Vector2& corner : command.corners) {
                low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
                high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
            }
            const Rect shown = Intersect({low.x, low.y, high.x - low.x, high.y - low.y}, clips.back());
            // Text clipped away entirely is left out, so a row scrolled out of view adds nothing
            // to the count of held lines.
            if (shown.width > 0.0f && shown.height > 0.0f) {
                lines.push_back({std::string(command.text), shown});
            }
            break;
        }
        case DrawKind::Triangles:
            break;
        }
    }
    return lines;
}

// The active nodes whose path ends in `path` ("Parent/Child" or a bare name); a name also
// stands for its numbered copies ("Row" for "Row 1", "Row 2", ...).
void FindAll(Engine::Node& node, std::string_view path, std::vector<Engine::Node*>& found)
{
    // Nothing below an inactive node is active in the hierarchy, so the whole branch can be
    // skipped.
    if (!node.ActiveInHierarchy()) {
        return;
    }
    bool matches = true;
    const Engine::Node* at = &node;
    std::string_view rest = path;
    // Compares from the end of the path upwards. For "LobbyPlayerProfile/Panel" the node must be
    // "Panel" and its parent "LobbyPlayerProfile"; what lies above is not looked at. Running out
    // of parents before the path is used up means no match.
    while (matches && !rest.empty()) {
        const std::size_t slash = rest.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
        // The added space keeps longer names apart: "Row 1" stands for "Row", but "Rows" does not.
        matches = at != nullptr && (at->Name() == last || at->Name().starts_with(std::string(last) + " "));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(0, slash);
        at = at != nullptr ? at->Parent() : nullptr;
    }
    if (matches) {
        found.push_back(&node);
    }
    // The search goes on below a match, so a box nested in another of the same name is found too.
    for (Engine::Node& child : node.Children()) {
        FindAll(child, path, found);
    }
}

struct BoxCase {
    const char* Scene;
    const char* Box;     // the node (or path) each instance of which holds one text
    double Seconds;      // how long the scene runs first (what slides or fades in has settled)
};

// Googletest uses this to print the parameter when a case fails.
std::ostream& operator<<(std::ostream& out, const BoxCase& box) { return out << box.Scene << " " << box.Box; }

class WidestTextInBoxes : public ::testing::TestWithParam<BoxCase> {
protected:
    void SetUp() override
    {
        // The order matters: old static state goes first, the stores are configured before the
        // user is filled in, and the widest texts and metrics are in place before a scene is
        // loaded and laid out.
        Testing::ResetClientStatics();
        UserData::Configure(std::make_shared<Engine::Preferences>(_stores.Path() / "preferences.json"),
                            std::make_shared<Engine::MemoryCredentialStore>(), "en-US");
        UserData::User().UserName = WidestText::Name(1);
        UserData::User().DisplayName = WidestText::Name(4);
        UserData::LoggedIn = true;
        WidestText::Use(true);
        Engine::UiContext::Of(_harness.App()).SetFontMetrics(&_metrics);
        RegisterScenes(_harness.App(), ClientSession::Current());
        _harness.App().Scenes().Register("Menu", [](Engine::Node& root) { BuildMenuScene(root, {}); });
    }
    void TearDown() override
    {
        WidestText::Use(false);
        Testing::ResetClientStatics();
    }

    // _metrics is declared before _harness and so destroyed after it, which keeps the pointer
    // given to the UI context valid for the harness's whole life.
    Testing::TempDir _stores;
    WidestMetrics _metrics;
    Engine::Headless::Harness _harness;
};

// Finds which text belongs to which box by difference: one drawing of the full screen, then one
// per box with that box transparent. What is missing from the second must lie within the box.
TEST_P(WidestTextInBoxes, StaysInsideEachBox)
{
    const BoxCase& box = GetParam();
    _harness.LoadScene(box.Scene);
    _harness.Run(box.Seconds);
    auto& driver = _harness.Extension<Engine::Headless::UiDriver>();
    const std::vector<DrawnLine> lines = DrawnWidestLines(driver.Draw());
    std::vector<Engine::Node*> boxes;
    FindAll(_harness.App().SceneRoot(), box.Box, boxes);
    FindAll(_harness.App().PersistentRoot(), box.Box, boxes);
    // A misspelt or renamed box fails here; otherwise the loop below would have nothing to look
    // at.
    ASSERT_FALSE(boxes.empty()) << "no " << box.Box;
    // A box scrolled out of view holds nothing; the others hold their text.
    int held = 0;
    for (Engine::Node* node : boxes) {
        // The box's own lines are those that go when it is made transparent (which moves nothing).
        auto* group = node->GetComponent<Engine::CanvasGroup>();
        if (group == nullptr) {
            group = &node->AddComponent<Engine::CanvasGroup>();
        }
        const float alpha = group->Alpha();
        group->SetAlpha(0.0f);
        // Removes one entry for each line still drawn, so equal lines are counted. If two
        // identical lines were drawn and one remains, one is left as the box's own.
        std::vector<DrawnLine> own = lines;
        for (const DrawnLine& other : DrawnWidestLines(driver.Draw())) {
            if (const auto found = std::find(own.begin(), own.end(), other); found != own.end()) {
                own.erase(found);
            }
        }
        // Put back before the next box is tried, as `lines` describes the screen with every box
        // showing.
        group->SetAlpha(alpha);
        const Rect bounds = node->WorldRect();
        for (const DrawnLine& line : own) {
            ++held;
            EXPECT_TRUE(Inside(line.Shown, bounds))
                << "\"" << line.Text << "\" at (" << line.Shown.x << ", " << line.Shown.y << ", " << line.Shown.width << " x "
                << line.Shown.height << ") leaves " << box.Box << " (" << bounds.x << ", " << bounds.y << ", " << bounds.width
                << " x " << bounds.height << ")";
        }
    }
    EXPECT_GT(held, 0) << "no " << box.Box << " shows any of the widest text";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WidestTextInBoxes,
    ::testing::Values(BoxCase{"Menu", "ProfileCard/UserName", 1.0}, BoxCase{"Menu", "ProfileCard/DisplayNameLabel", 1.0},
                      BoxCase{"Showcase:lobby-browser", "LobbyView/LobbyName", 1.0},
                      BoxCase{"Showcase:lobby", "LobbyPlayerView", 1.0},
                      BoxCase{"Showcase:lobby-profile", "LobbyPlayerProfile/Panel", 1.5},
                      BoxCase{"Showcase:lobby-chat", "MessageView", 1.0},
                      BoxCase{"Showcase:lobby-chat", "LocalMessageView", 1.0},
                      BoxCase{"Showcase:game", "PlayerUI", 1.0},
                      BoxCase{"Showcase:win-screen", "FirstPlayerPanel", 3.0},
                      BoxCase{"Showcase:win-screen", "WinScreenPlayerView", 3.0},
                      BoxCase{"Showcase:win-screen", "WinScreenStatUIView", 3.0},
                      BoxCase{"Showcase:leaderboard", "LeaderboardPlayerView", 1.0},
                      BoxCase{"Showcase:leaderboard", "FirstPlace", 1.0}),
    [](const ::testing::TestParamInfo<BoxCase>& info) {
        // Test names may hold only letters, digits and underscores: "Showcase:lobby-chat" with
        // "MessageView" becomes "Showcase_lobby_chat_MessageView". The box is part of the name
        // because several cases share a scene and names must differ.
        std::string name = std::string(info.param.Scene) + "_" + info.param.Box;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

} // namespace
} // namespace Tazmerin
