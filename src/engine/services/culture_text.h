// Upper-casing by a culture's rules ("tr-TR": i → İ and ı → I; "en-US": i → I), as typed words
// and suggestions are sent in upper case.
#pragma once

#include <string>
#include <string_view>

namespace Tazmerin::Engine {

// `utf8` in upper case by the rules of `culture` (a tag such as "tr-TR"); an unknown culture
// uses the language-neutral rules. Malformed bytes become U+FFFD.
std::string ToUpper(std::string_view utf8, std::string_view culture);

} // namespace Tazmerin::Engine
