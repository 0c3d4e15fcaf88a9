/*
 * Turns POSIX locale names into culture names: the encoding and modifier are cut off, then
 * language and region are checked and recased. SystemCultureName picks the environment variable
 * and leaves the reading to CultureNameFromLocale.
 */
#include "engine/services/platform_info.h"

#include <algorithm>
#include <cctype>

namespace Tazmerin::Engine {
namespace {

constexpr std::string_view kDefaultCulture = "en-US";

bool AllOf(std::string_view text, int (*test)(int))
{
    // The <cctype> functions are undefined for negative values, which a plain char can hold, hence
    // the cast.
    return std::all_of(text.begin(), text.end(), [test](char character) { return test(static_cast<unsigned char>(character)) != 0; });
}

std::string Cased(std::string_view text, int (*change)(int))
{
    std::string result(text);
    for (char& character : result) {
        character = static_cast<char>(change(static_cast<unsigned char>(character)));
    }
    return result;
}

} // namespace

std::string CultureNameFromLocale(std::string_view locale)
{
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t separator = locale.find('_');
    const std::string_view language = locale.substr(0, separator);
    const std::string_view region = separator == std::string_view::npos ? std::string_view() : locale.substr(separator + 1);
    // The length test also stops an empty language, for which AllOf alone would return true.
    const bool languageValid = (language.size() == 2 || language.size() == 3) && AllOf(language, std::isalpha);
    if (!languageValid) {
        return std::string(kDefaultCulture);
    }
    if (separator == std::string_view::npos) {
        return Cased(language, std::tolower);
    }
    // Two letters or three digits: "es_419" gives "es-419", while "zh_Hant" falls back to the
    // default.
    const bool regionValid = (region.size() == 2 && AllOf(region, std::isalpha)) || (region.size() == 3 && AllOf(region, std::isdigit));
    if (!regionValid) {
        return std::string(kDefaultCulture);
    }
    return Cased(language, std::tolower) + "-" + Cased(region, std::toupper);
}

std::string SystemCultureName(const Environment& environment)
{
    for (const std::string_view variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first non-empty variable decides even when it is unreadable: LC_ALL=C gives "en-US"
        // whatever LANG says.
        if (const auto value = environment(variable); value && !value->empty()) {
            return CultureNameFromLocale(*value);
        }
    }
    return std::string(kDefaultCulture);
}

} // namespace Tazmerin::Engine
