// The widest text the server lets through, for showcases that look at how the screens hold it
// (`tazmerin --showcase NAME --widest-text`): names of 20 UTF-16 units, room titles of 32 and
// chat lines of 100, each name in another kind of wide letter (Latin capitals, fullwidth forms,
// signs, emoji, CJK, letters under combining marks, right-to-left scripts).
#pragma once

#include <cstddef>
#include <string>

namespace Tazmerin::WidestText {

// Off by default: the showcases then show their everyday samples.
void Use(bool use);
bool InUse();

// Names 0 to 7 differ; later indices start again.
std::string Name(std::size_t index);
std::string Title();
std::string Chat();

// `Name(index)` while in use, `sample` otherwise.
std::string NameOr(std::size_t index, std::string sample);

} // namespace Tazmerin::WidestText
