/*
 * Serialises the text as a trial: nlohmann's dump throws on invalid UTF-8, and that becomes false.
 */
#include "engine/services/json_text.h"

#include <nlohmann/json.hpp>
#include <string>

namespace Tazmerin::Engine {

bool IsJsonText(std::string_view text)
{
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

} // namespace Tazmerin::Engine
