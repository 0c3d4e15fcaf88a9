// Facts about the machine the client runs on: the user's culture name and whether it is a phone.
#pragma once

#include "engine/services/environment.h"

#include <string>
#include <string_view>

namespace Tazmerin::Engine {

// A POSIX locale name as a culture name: "tr_TR.UTF-8" -> "tr-TR", "de_DE@euro" -> "de-DE",
// "pt" -> "pt". "C", "POSIX", empty or unreadable names give "en-US".
std::string CultureNameFromLocale(std::string_view locale);

// The culture of the user's messages: LC_ALL, else LC_MESSAGES, else LANG (the first that is
// set and not empty), as CultureNameFromLocale reads it.
std::string SystemCultureName(const Environment& environment);

// This client is built for desktops only.
constexpr bool IsMobilePlatform() { return false; }

} // namespace Tazmerin::Engine
