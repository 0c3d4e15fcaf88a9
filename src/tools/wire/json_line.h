// Writes JSON on one line in the dissector's layout: `{"type": "KickPlayerRequest", "Id": 5}`,
// with ": " after keys and ", " between elements, and UTF-8 text left unescaped.
#pragma once

#include <string>

#include "tools/wire/packet_json.h"

namespace Tazmerin::Tools {

std::string ToJsonLine(const Json& value);

} // namespace Tazmerin::Tools
