// Whether a text can go into a JSON document: the JSON writer refuses anything but UTF-8, so
// stores check values at the door instead of failing later when they save.
#pragma once

#include <string_view>

namespace Tazmerin::Engine {

bool IsJsonText(std::string_view text);

} // namespace Tazmerin::Engine
