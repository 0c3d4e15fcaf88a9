// Where the client keeps its files: the XDG base directories with the application's own folder
// ("tazmerin") under them. Settings go to the config dir, secrets and keys to the data dir.
#pragma once

#include "engine/services/environment.h"

#include <filesystem>

namespace Tazmerin::Engine {

struct AppDirectories {
    std::filesystem::path Config; // $XDG_CONFIG_HOME/tazmerin, else ~/.config/tazmerin
    std::filesystem::path Data;   // $XDG_DATA_HOME/tazmerin, else ~/.local/share/tazmerin

    // An empty or relative XDG variable counts as unset (relative ones are invalid by the XDG
    // rules). Without HOME the user's home from the password database is used.
    static AppDirectories FromEnvironment(const Environment& environment);
};

} // namespace Tazmerin::Engine
