#include "tools/wire/json_line.h"

namespace Tazmerin::Tools {

namespace {

void Append(std::string& out, const Json& value)
{
    if (value.is_object()) {
        out += '{';
        const char* separator = "";
        for (const auto& [key, element] : value.items()) {
            out += separator;
            Append(out, Json(key));
            out += ": ";
            Append(out, element);
            separator = ", ";
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        const char* separator = "";
        for (const auto& element : value) {
            out += separator;
            Append(out, element);
            separator = ", ";
        }
        out += ']';
    } else {
        // Scalars as the library writes them: strings escaped as JSON requires, numbers in the
        // shortest form that reads back as the same value.
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

} // namespace

std::string ToJsonLine(const Json& value)
{
    std::string out;
    Append(out, value);
    return out;
}

} // namespace Tazmerin::Tools
