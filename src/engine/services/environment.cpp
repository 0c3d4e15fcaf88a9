/*
 * Both functions return closures that look a name up when called: one asks the process each time,
 * the other searches the map it owns.
 */
#include "engine/services/environment.h"

#include <cstdlib>

namespace Tazmerin::Engine {

Environment ProcessEnvironment()
{
    return [](std::string_view name) -> std::optional<std::string> {
        // The copy supplies the terminating zero that getenv needs and a string_view does not
        // promise. A variable set to empty text still counts as set.
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    };
}

Environment FixedEnvironment(std::map<std::string, std::string, std::less<>> variables)
{
    return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) {
            return std::nullopt;
        }
        return found->second;
    };
}

} // namespace Tazmerin::Engine
