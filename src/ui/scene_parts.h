// Small builders the client's scene layouts share: boxes placed by their lower-left corner in
// their parent, flat panels and labels.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/text_anchor.h"

namespace Tazmerin::Engine {
class Image;
class Node;
class Resources;
class Text;
}

namespace Tazmerin {

// Places `node` over `rect`, given from its parent's lower-left corner (anchors and pivot there),
// as a node made elsewhere (a default control) needs.
Engine::Node& PlaceBox(Engine::Node& node, Engine::Rect rect);
// A child covering `rect`, given from the parent's lower-left corner (anchors and pivot there).
Engine::Node& AddBox(Engine::Node& parent, std::string name, Engine::Rect rect);
// A child covering its whole parent.
Engine::Node& AddFill(Engine::Node& parent, std::string name);
Engine::Image& AddPanel(Engine::Node& parent, std::string name, Engine::Rect rect, Engine::Color color);
// A picture loaded from `path`, kept in proportion and letting clicks through to what is below.
Engine::Image& AddIcon(Engine::Node& parent, std::string name, Engine::Rect rect, Engine::Resources& resources,
                       std::string_view path);
// A literal label (markup is not read; see `Text::SetRichText`).
Engine::Text& AddLabel(Engine::Node& parent, std::string name, Engine::Rect rect, std::string_view text, int size,
                       Engine::Color color, Engine::TextAnchor alignment = Engine::TextAnchor::MiddleLeft);

// Keeps a label's text inside its rect whatever its length, for text that comes from players
// or the server (names, titles, chat, words): literal, the lines that fit the rect's height
// kept, and a line cut where the text goes on ends in an ellipsis.
Engine::Text& KeepInBox(Engine::Text& label);
// The same on a single line (one line is always shown), cut to the rect's width.
Engine::Text& KeepOnOneLine(Engine::Text& label);

} // namespace Tazmerin
