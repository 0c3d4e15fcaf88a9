// What the server lets through of a chat message or a room title before others see it: text
// that reads as it is stored and stays on one line. Line breaks and tabs become one space
// (a run of them one space), every other control character (C0, DEL, C1, so no terminal
// escape) goes, and so do the bidirectional embeddings and overrides, which could turn the
// text around or spill past it; isolates stay only where one opens and its pop closes it.
// Marks (LRM, RLM, ALM), joiners and every letter, emoji included, are kept.
#pragma once

#include <string>
#include <string_view>

namespace Tazmerin::Server {

// The text cleaned as above, with the spaces at its ends trimmed; empty when nothing visible
// was left. Invalid UTF-8 sequences are dropped.
std::string CleanChatText(std::string_view utf8);

} // namespace Tazmerin::Server
