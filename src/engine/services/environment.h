// Reading environment variables through a function, so that path and culture rules can be
// tested with any environment instead of the process's own.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Tazmerin::Engine {

// The value of a variable, or none when it is unset.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The process's environment (getenv).
Environment ProcessEnvironment();

// A fixed set of variables; every other name reads as unset.
Environment FixedEnvironment(std::map<std::string, std::string, std::less<>> variables);

} // namespace Tazmerin::Engine
