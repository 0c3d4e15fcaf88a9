// The match screen filled by a scripted server: eight players mid-match, for looking at it.
#pragma once

namespace Tazmerin::Engine {
class Node;
}

namespace Tazmerin {

void BuildMatchShowcase(Engine::Node& root);

} // namespace Tazmerin
