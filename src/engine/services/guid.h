// Random identifiers: version-4 UUIDs from the system's secure random source.
#pragma once

#include <string>

namespace Tazmerin::Engine {

// The canonical lower-case hyphenated form, 8-4-4-4-12 hexadecimal digits.
std::string NewGuid();

} // namespace Tazmerin::Engine
