// The letter wheel of the letter-wheel game: each turn's letters shuffled on a circle. The
// player on turn presses a letter and drags over others to spell a word; a line joins the
// chosen letters and follows the pointer, going back one letter drops the last, no letter is
// used twice, and releasing hands the word to the word entry (`OnOutputChanged`, `OnSent`). While another
// player spells, their word lights up the matching letters here. One wheel at a time.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/require.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "match/line_connection.h"
#include "match/radial_letter_view.h"
#include "match/ui_line_renderer.h"

namespace Tazmerin::Engine {
class Button;
class CanvasGroup;
class Graphic;
class Image;
class Node;
class Text;
} // namespace Tazmerin::Engine

class RadialView;

class RadialInputController final : public Tazmerin::Engine::Behaviour {
public:
    // The border while the local player may spell, and while not.
    static constexpr Tazmerin::Engine::Color kInteractableBorder{0.9f, 0.0f, 1.0f, 1.0f};
    static constexpr Tazmerin::Engine::Color kIdleBorder{0.2f, 0.2f, 0.2f, 1.0f};
    static constexpr float kIdleAlpha = 0.75f;

    // The wheel of the match now open, while it lives.
    static RadialInputController* Instance();
    // Whether the wheel follows the first touch point (a phone, or the desktop's phone mode, where
    // the mouse stands in for the finger while no touch point exists).
    static inline bool TouchInput = false;

    // What the layout builds for the wheel; all of them are its own children.
    struct Dependencies {
        // The wheel's drawing surface: its size defines the wheel coordinates, whose origin is its
        // middle. It covers the screen.
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> Canvas;
        Tazmerin::Engine::Required<Tazmerin::Engine::CanvasGroup> Group;
        // Shown only while the local player may spell.
        Tazmerin::Engine::Required<Tazmerin::Engine::Graphic> Background;
        Tazmerin::Engine::Required<Tazmerin::Engine::Graphic> Border;
        Tazmerin::Engine::Template<RadialLetterView> LetterViewTemplate{};
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> LetterViewContent;
        Tazmerin::Engine::Required<RadialView> LetterView;
        Tazmerin::Engine::Template<UILineRenderer> UILineRendererTemplate{};
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> LineRendererContent;
        // One dot per letter that can be chosen, lit while so many are.
        std::vector<Tazmerin::Engine::Required<Tazmerin::Engine::Node>> FillObjects{};
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> OutputText;
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> InfoText;
        Tazmerin::Engine::Required<Tazmerin::Engine::Button> RefreshButton;
        Tazmerin::Engine::Required<Tazmerin::Engine::Image> DiamondIcon;
    };

    void Bind(Dependencies dependencies) { _parts.emplace(std::move(dependencies)); }
    // The parts it was given (after Bind).
    const Dependencies& Parts() const { return *_parts; }

    // Whether the local player is on turn; the match screen points it at the turn banner's flag.
    // Without it the wheel spells while it is interactable, which every turn sets the same way.
    std::function<bool()> IsMyTurn;

    // The word being spelled (or watched) changed; the word entry takes it over during a turn.
    Tazmerin::Engine::Event<const std::string&> OnOutputChanged;
    // The player let go: the word spelled is handed over (the word entry submits two letters or more).
    Tazmerin::Engine::Event<const std::string&> OnSent;

    // The word being spelled (or watched).
    const std::string& Output() const { return _output; }
    // Whether the last word spelled was let go; a new press or new letters clear it.
    bool Sent() const { return _sent; }

    // The turn's letters, UTF-8, one wheel letter per character.
    void ShowLetters(std::string_view letters);
    void SetInteractable(bool interactable);
    // Lights up the letters of another player's word.
    void SetText(std::string_view text);
    // New places on the circle for the same letters.
    void Randomize();
    // Drops the chosen letters.
    void Clear();
    void OnClicked(RadialLetterView& view);
    void OnPointerEnter(RadialLetterView& view);
    void OnPointerExit(RadialLetterView& view);
    void Send();
    // The coins an accepted word earns ("5X coin"), and the emerald for six letters or more, with
    // the shuffle button hidden until the display is over.
    void ShowReward(std::string_view word);

    // A point of the screen (canvas units, y up) in wheel coordinates.
    Tazmerin::Engine::Vector2 ScreenToCanvasPosition(Tazmerin::Engine::Vector2 point) const;
    // A point given as shares of the screen (0..1 each way) in wheel coordinates.
    Tazmerin::Engine::Vector2 ViewportToCanvasPosition(Tazmerin::Engine::Vector2 viewport) const;

    // The node name of the `repeat`th letter `letter` on the wheel ("RadialLetter A", then
    // "RadialLetter A 2"), so that a script can spell a word by name on a shuffled wheel.
    static std::string LetterNodeName(std::string_view letter, int repeat);

    // What the tests and the word entry read.
    const std::vector<Tazmerin::Engine::Weak<RadialLetterView>>& Letters() const { return _letters; }
    const std::vector<LineConnection>& Connections() const { return _lineConnections; }
    // The chosen letters' characters, in the order chosen.
    std::string ChosenWord() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool IsChosen(int index) const;
    // The letter's centre in wheel coordinates.
    Tazmerin::Engine::Vector2 PositionOf(const RadialLetterView& view) const;
    Tazmerin::Engine::Vector2 PointerPosition() const;
    bool ReleasedThisFrame() const;
    // Starts a line at the letter, chooses it and shakes it.
    void Choose(RadialLetterView& view);
    void DropLast();
    void SetupFillObjects();
    void StartRefresh();
    void SetOutput(std::string_view word);

    std::optional<Dependencies> _parts;
    std::string _output;
    bool _sent = false;
    std::vector<Tazmerin::Engine::Weak<RadialLetterView>> _letters;
    std::vector<LineConnection> _lineConnections;
    Tazmerin::Engine::Subscription _refreshClick;
};
