// What a chat message or a room title may hold when it is shown: the server cleans what it passes
// on, and the client what it receives (from a server that may not). The text
// that reads as it is stored and stays on one line. Line breaks and tabs become one space
// (a run of them one space), every other control character (C0, DEL, C1, so no terminal
// escape) goes, and so do the bidirectional embeddings and overrides, which could turn the
// text around or spill past it; isolates stay only where one opens and its pop closes it.
// Marks (LRM, RLM, ALM), joiners and every letter, emoji included, are kept.
#pragma once

#include <string>
#include <string_view>

namespace TazmerinServer::Common {

// The text cleaned as above, with the spaces at its ends trimmed; empty when nothing visible
// was left. Invalid UTF-8 sequences are dropped.
std::string CleanChatText(std::string_view utf8);

} // namespace TazmerinServer::Common
